#pragma once
// The demo database's random source. The engine's output is fixed by the language standard; the
// mappings below are the tool's own, so one seed gives the same database everywhere.

#include <cstdint>
#include <random>
#include <vector>

namespace hx::demo {

class Rng {
public:
    explicit Rng(std::uint64_t seed) : m_engine(seed) {}

    std::uint64_t Next() { return m_engine(); }
    // Uniform in [lo, hi], both included.
    int Int(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<std::uint64_t>(hi - lo + 1)); }
    // Uniform in [0, 1).
    double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
    bool Chance(double p) { return Unit() < p; }
    // Roughly normal with mean 0 and deviation 1 (sum of uniforms).
    double Normal() {
        double sum = 0.0;
        for (int i = 0; i < 12; ++i) {
            sum += Unit();
        }
        return sum - 6.0;
    }
    template <typename T>
    const T& Pick(const std::vector<T>& items) {
        return items[Next() % items.size()];
    }
    template <typename T, std::size_t N>
    const T& Pick(const T (&items)[N]) {
        return items[Next() % N];
    }
    // Index chosen with the given weights.
    std::size_t Weighted(const std::vector<int>& weights) {
        int total = 0;
        for (int w : weights) {
            total += w;
        }
        int r = Int(0, total - 1);
        for (std::size_t i = 0; i < weights.size(); ++i) {
            if (r < weights[i]) {
                return i;
            }
            r -= weights[i];
        }
        return weights.size() - 1;
    }

private:
    std::mt19937_64 m_engine;
};

}  // namespace hx::demo
