#pragma once
// Takes the first element equal to `value` out of a list whose order does not matter,
// moving the last element into its place (no shifting); nothing when it is not there.
#include <algorithm>
#include <vector>

namespace pea {

template <class T> void SwapRemove(std::vector<T>& list, const T& value) {
    auto it = std::find(list.begin(), list.end(), value);
    if (it == list.end()) return;
    *it = std::move(list.back());
    list.pop_back();
}

} // namespace pea
