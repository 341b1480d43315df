#pragma once
// C++20 coroutine support. The browser build's library (emscripten's libc++) still ships it as
// <experimental/coroutine>; its names are brought into std so the engine spells them one way.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
