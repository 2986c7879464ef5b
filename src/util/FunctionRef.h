// A borrowed callable: what a function calls back while it runs, passed as two
// pointers. Unlike std::function it neither copies the callable nor frees it,
// so it must not outlive the callable it was made from: use it for parameters,
// never for a variable initialised from a temporary lambda.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

namespace stub {

template <typename Signature>
class FunctionRef;

template <typename Result, typename... Args>
class FunctionRef<Result(Args...)> {
 public:
  // No callable: calling is not allowed, bool() tells.
  FunctionRef(std::nullptr_t) {}
  template <typename Callable,
            typename = std::enable_if_t<!std::is_same_v<std::decay_t<Callable>, FunctionRef> &&
                                        std::is_invocable_r_v<Result, Callable&, Args...>>>
  FunctionRef(Callable&& callable) {
    if constexpr (std::is_function_v<std::remove_reference_t<Callable>>) {
      // A plain function: its address is the callable.
      object_ = reinterpret_cast<void*>(&callable);
      call_ = [](void* object, Args... args) -> Result {
        return reinterpret_cast<std::remove_reference_t<Callable>*>(object)(std::forward<Args>(args)...);
      };
    } else {
      object_ = const_cast<void*>(static_cast<const void*>(std::addressof(callable)));
      call_ = [](void* object, Args... args) -> Result {
        return (*static_cast<std::remove_reference_t<Callable>*>(object))(std::forward<Args>(args)...);
      };
    }
  }

  Result operator()(Args... args) const { return call_(object_, std::forward<Args>(args)...); }
  explicit operator bool() const { return call_ != nullptr; }

 private:
  void* object_ = nullptr;
  Result (*call_)(void*, Args...) = nullptr;
};

}  // namespace stub
