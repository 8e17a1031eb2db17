#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace core {

// The smallest wait of the list and the first position that has it, kept up to date one
// position at a time. Its tree is built on first use after a pass, which only a catch-up
// needs.
class WaitTree {
public:
    void Clear();
    void Append(std::int16_t wait) { waits_.push_back(wait); }
    void Set(std::size_t index, std::int16_t wait);
    // Valid when a wait was appended.
    std::size_t Smallest();
    std::int16_t wait(std::size_t index) const { return waits_[index]; }

private:
    void Build();
    std::uint32_t Better(std::uint32_t left, std::uint32_t right) const {
        return waits_[right] < waits_[left] ? right : left;
    }
    bool built_ = false;
    std::size_t leaves_ = 1;
    std::vector<std::int16_t> waits_;
    std::vector<std::uint32_t> best_;
};

} // namespace core
