/* The data of tools/bench-speed, the same on every run for a seed: N numbers, one a line.
   usage: make_values normal|csv|distinct N SEED
     normal    one-decimal values, normal around 50 with deviation 15
     csv       records of five fields: a number, a key, such a value, a two-decimal value
               and a digit
     distinct  0.0, 0.1, ... (N-1)/10, each once, shuffled */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static unsigned long long state;

/* splitmix64: a small generator that gives the same numbers everywhere. */
static unsigned long long next(void)
{
    unsigned long long z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

static double uniform(void) { return ((next() >> 11) + 0.5) / 9007199254740992.0; }

/* A normal deviate by Box-Muller, rounded to tenths. */
static long long normal_tenths(double mean, double sd)
{
    double x = mean + sd * sqrt(-2 * log(uniform())) * cos(6.283185307179586 * uniform());
    return llround(x * 10);
}

/* Writes units / 10^decimals with that many decimals at p; returns the end. */
static char* put(char* p, long long units, int decimals)
{
    char digits[24];
    int n = 0;
    if (units < 0) {
        *p++ = '-';
        units = -units;
    }
    do {
        digits[n++] = (char)('0' + units % 10);
        units /= 10;
    } while (units > 0 || n <= decimals);
    while (n > 0) {
        if (n == decimals)
            *p++ = '.';
        *p++ = digits[--n];
    }
    return p;
}

int main(int argc, char** argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: make_values normal|csv|distinct N SEED\n");
        return 2;
    }
    const char* kind = argv[1];
    long long n = atoll(argv[2]);
    state = strtoull(argv[3], NULL, 10);
    long long* order = NULL;
    if (strcmp(kind, "distinct") == 0) {
        order = malloc(sizeof *order * (size_t)n);
        for (long long i = 0; i < n; i++)
            order[i] = i;
        for (long long i = n - 1; i > 0; i--) {
            long long j = (long long)(next() % (unsigned long long)(i + 1)), t = order[i];
            order[i] = order[j];
            order[j] = t;
        }
    } else if (strcmp(kind, "normal") != 0 && strcmp(kind, "csv") != 0) {
        fprintf(stderr, "make_values: unknown kind %s\n", kind);
        return 2;
    }
    static char line[4096 * 64];
    char* p = line;
    for (long long i = 0; i < n; i++) {
        if (order) {
            p = put(p, order[i], 1);
        } else if (kind[0] == 'c') {
            p = put(p, i, 0);
            *p++ = ',';
            *p++ = 'g';
            p = put(p, (long long)(next() % 100), 0);
            *p++ = ',';
            p = put(p, normal_tenths(50, 15), 1);
            *p++ = ',';
            p = put(p, (long long)(next() % 100000), 2);
            *p++ = ',';
            p = put(p, (long long)(next() % 10), 0);
        } else {
            p = put(p, normal_tenths(50, 15), 1);
        }
        *p++ = '\n';
        if (p - line > (long)sizeof line - 128) {
            fwrite(line, 1, (size_t)(p - line), stdout);
            p = line;
        }
    }
    fwrite(line, 1, (size_t)(p - line), stdout);
    free(order);
    return ferror(stdout) ? 1 : 0;
}
