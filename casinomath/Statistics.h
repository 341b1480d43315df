#pragma once
// The tail probabilities the fairness tests are read with, and the tests themselves: Pearson's chi-square
// against given chances, the runs test, serial correlation and a repeat count.
#include <cstdint>
#include <string>
#include <vector>

namespace cm {

// Regularized incomplete gamma functions P(a, x) and Q(a, x) = 1 - P(a, x), for a > 0 and x >= 0 (NaN
// otherwise): the series below a + 1, the continued fraction above, so neither loses the small tail.
double GammaP(double a, double x);
double GammaQ(double a, double x);
// P(chi-square with `df` degrees of freedom >= statistic).
double ChiSquareTail(double statistic, double df);
// P(|Z| >= |z|) for a standard normal Z.
double NormalTwoSided(double z);
// Two-sided p-value of a count `k` from a Poisson law of mean `mean`: twice the smaller tail, at most 1.
double PoissonTwoSided(int64_t k, double mean);

struct TestResult {
    enum class Kind { ChiSquare, Z, RepeatedPairs };
    std::string name;
    Kind kind = Kind::ChiSquare;
    double statistic = 0;  // the chi-square, the z, or the pairs counted
    double df = 0;         // degrees of freedom of a chi-square
    double expected = 0;   // pairs expected by chance
    double p = 1;
};

// Counts per category against the chance of each (summing to 1). A category that cannot happen and did is
// p = 0; categories that cannot happen add no degree of freedom.
TestResult ChiSquare(std::string name, const std::vector<double>& observed, const std::vector<double>& chances);

// What the runs and serial tests read of one stream of numbers.
struct StreamSums {
    int64_t ones = 0, zeros = 0, runs = 0;         // of a two-valued sequence: how many of each, in how many runs
    int64_t n = 0;                                 // numbers on [0, 1) and their sums: x, x^2, and x[i] * x[i + 1]
    double sum = 0, squares = 0, lagProducts = 0;  // around the circle (the last times the first)
};

// Wald-Wolfowitz runs test over independent streams: the streams' runs against their expected count, as one
// standard normal z.
TestResult RunsTest(std::string name, const std::vector<StreamSums>& streams);

// Lag-one serial correlation over independent streams: each stream's circular coefficient (mean -1/(n-1),
// variance close to 1/n under independence), pooled into one standard normal z.
TestResult SerialCorrelation(std::string name, const std::vector<StreamSums>& streams);

// How many pairs of the keys are equal, against the Poisson law of a uniform draw over `space` values.
TestResult RepeatTest(std::string name, std::vector<uint64_t> keys, double space);

}  // namespace cm
