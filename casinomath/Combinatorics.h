#pragma once
// Binomial coefficients and the colex numbering of card sets: a set a < b < c ... of k cards from 52 is
// numbered C(a,1) + C(b,2) + C(c,3) + ..., so the sets of each size fill 0 ... C(52,k) - 1.
#include <array>
#include <cstdint>

namespace cm {

namespace detail {
constexpr std::array<std::array<int64_t, 7>, 53> BuildChoose() {
    std::array<std::array<int64_t, 7>, 53> c{};
    for (int n = 0; n <= 52; ++n) {
        c[n][0] = 1;
        for (int k = 1; k <= 6; ++k) c[n][k] = n == 0 ? 0 : c[n - 1][k - 1] + c[n - 1][k];
    }
    return c;
}
inline constexpr auto kChoose = BuildChoose();
}  // namespace detail

// C(n, k) for 0 <= n <= 52, 0 <= k <= 6.
constexpr int64_t Choose(int n, int k) { return n < 0 || k < 0 ? 0 : detail::kChoose[n][k]; }

// Index of an ascending set of k cards.
inline int64_t ColexIndex(const int* set, int k) {
    int64_t index = 0;
    for (int j = 0; j < k; ++j) index += detail::kChoose[set[j]][j + 1];
    return index;
}

// Index of the ascending set of k cards with x (not in it) added.
inline int64_t ColexInsert(const int* set, int k, int x) {
    int64_t index = 0;
    int j = 0;
    for (; j < k && set[j] < x; ++j) index += detail::kChoose[set[j]][j + 1];
    index += detail::kChoose[x][j + 1];
    for (; j < k; ++j) index += detail::kChoose[set[j]][j + 2];
    return index;
}

// Calls f(set, index) for every ascending set of k cards, in index order.
template <class F>
void ForEachSubset(int k, F&& f) {
    int set[6] = {0, 1, 2, 3, 4, 5};
    int64_t index = 0;
    for (;;) {
        f(static_cast<const int*>(set), index++);
        // Next in colex order: raise the lowest element that can rise, reset those below it.
        int j = 0;
        while (j < k && set[j] + 1 == (j + 1 < k ? set[j + 1] : 52)) ++j;
        if (j == k) return;
        ++set[j];
        for (int i = 0; i < j; ++i) set[i] = i;
    }
}

}  // namespace cm
