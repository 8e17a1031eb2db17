#include "WaitTree.h"

namespace core {

void WaitTree::Clear() {
    waits_.clear();
    built_ = false;
}

void WaitTree::Build() {
    leaves_ = 1;
    while (leaves_ < waits_.size())
        leaves_ *= 2;
    waits_.resize(leaves_, INT16_MAX);
    best_.resize(2 * leaves_);
    for (std::size_t i = 0; i < leaves_; ++i)
        best_[leaves_ + i] = static_cast<std::uint32_t>(i);
    for (std::size_t node = leaves_ - 1; node >= 1; --node)
        best_[node] = Better(best_[2 * node], best_[2 * node + 1]);
    built_ = true;
}

void WaitTree::Set(std::size_t index, std::int16_t wait) {
    if (!built_)
        Build();
    waits_[index] = wait;
    for (std::size_t node = (leaves_ + index) / 2; node >= 1; node /= 2)
        best_[node] = Better(best_[2 * node], best_[2 * node + 1]);
}

std::size_t WaitTree::Smallest() {
    if (!built_)
        Build();
    return best_[1];
}

} // namespace core
