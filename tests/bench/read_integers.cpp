// The floor for a C++ program: reads whitespace-separated integers with std::cin and sums
// them. Timed beside groupstat by tools/compare.
#include <iostream>

int main()
{
    std::ios::sync_with_stdio(false);
    long long sum = 0;
    long long value = 0;
    while (std::cin >> value)
        sum += value;
    std::cout << sum << '\n';
}
