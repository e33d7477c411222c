/* The floor tools/bench-speed sets one thread of groupstat beside: one thread reads FILE
   with read() into a 4 MiB buffer, parses each number digit by digit to an integer in
   tenths, finds its class by one division and counts it. No SIMD, mapping or threads.
   usage: floor_loop FILE [WIDTH_IN_TENTHS]   prints each class's start and count */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#define BUFFER (4 << 20)
#define CLASSES (1 << 20)

static unsigned long long counts[CLASSES];

int main(int argc, char** argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: floor_loop FILE [WIDTH_IN_TENTHS]\n");
        return 2;
    }
    long long width = argc > 2 ? atoll(argv[2]) : 10;
    int fd = open(argv[1], O_RDONLY);
    char* buffer = malloc(BUFFER);
    if (fd < 0 || buffer == NULL || width <= 0) {
        perror("floor_loop");
        return 2;
    }
    /* Class CLASSES / 2 starts at 0, so that one division floors negative values too. */
    const long long shift = (long long)(CLASSES / 2) * width;
    unsigned long long outside = 0, n = 0;
    long long value = 0;
    int negative = 0, decimals = 0, dot = 0, digits = 0;
    ssize_t got;
    while ((got = read(fd, buffer, BUFFER)) > 0) {
        for (ssize_t i = 0; i < got; i++) {
            char c = buffer[i];
            if (c >= '0' && c <= '9') {
                value = value * 10 + (c - '0');
                decimals += dot;
                digits = 1;
            } else if (c == '\n') {
                if (digits) {
                    long long units = decimals ? value : value * 10;
                    unsigned long long k = (unsigned long long)((negative ? -units : units) + shift) / width;
                    if (k < CLASSES)
                        counts[k]++;
                    else
                        outside++;
                    n++;
                }
                value = 0;
                negative = decimals = dot = digits = 0;
            } else if (c == '.') {
                dot = 1;
            } else if (c == '-') {
                negative = 1;
            }
        }
    }
    if (got < 0) {
        perror("floor_loop");
        return 1;
    }
    for (long long k = 0; k < CLASSES; k++)
        if (counts[k])
            printf("%.1f\t%llu\n", (double)((k - CLASSES / 2) * width) / 10, counts[k]);
    printf("n\t%llu\noutside\t%llu\n", n, outside);
    return 0;
}
