// Something that happens, told to every listener in the order they began to listen. A
// listener that goes away first stops listening with the number Listen gave it.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace hvt {

template <typename... Args>
class Event {
 public:
  using Listener = std::function<void(Args...)>;

  int Listen(Listener listener) {
    listeners_.emplace_back(++lastId_, std::move(listener));
    return lastId_;
  }
  void Forget(int id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
  }
  void operator()(Args... args) const {
    // A copy: a listener may start or stop listening while it is told.
    const auto listeners = listeners_;
    for (const auto& [id, listener] : listeners) listener(args...);
  }

 private:
  std::vector<std::pair<int, Listener>> listeners_;
  int lastId_ = 0;
};

}  // namespace hvt
