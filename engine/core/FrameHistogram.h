#pragma once
// Frame costs summarised in a fixed amount of memory, so a run of any length
// (an unattended soak of hours) stays flat: a count per bucket, the buckets 2 %
// apart from a microsecond to a minute, plus the exact count and slowest frame.
// The median is read back to within a bucket (2 %).
#include <array>
#include <cmath>
#include <cstdint>

namespace pea {

class FrameHistogram {
public:
    static constexpr double kSmallestMs = 0.001;
    static constexpr double kStep = 1.02;
    static constexpr int kBuckets = 900; // 0.001 * 1.02^900 is past a minute

    /// Records one frame of `ms` milliseconds (anything below a microsecond counts as one).
    void Add(double ms) {
        ++m_count;
        if (ms > m_worst) m_worst = ms;
        ++m_buckets[Bucket(ms)];
    }
    int64_t count() const { return m_count; }
    double worst() const { return m_worst; }
    /// The middle frame's cost, to within 2 % (the middle of its bucket); 0 when empty.
    double Median() const {
        if (m_count == 0) return 0;
        int64_t seen = 0;
        for (int i = 0; i < kBuckets; ++i) {
            seen += m_buckets[size_t(i)];
            if (2 * seen > m_count) return kSmallestMs * std::pow(kStep, i + 0.5);
        }
        return m_worst;
    }

private:
    static int Bucket(double ms) {
        if (!(ms > kSmallestMs)) return 0;
        const double i = std::floor(std::log(ms / kSmallestMs) / std::log(kStep));
        return i < kBuckets ? int(i) : kBuckets - 1; // an endless frame lands in the last bucket too
    }
    std::array<int64_t, kBuckets> m_buckets{};
    int64_t m_count = 0;
    double m_worst = 0;
};

} // namespace pea
