#pragma once
// The bytes a decoder hands back: an ordinary std::vector of bytes whose new elements
// are left unset rather than zeroed, as every one is about to be overwritten by the
// decoder (zeroing a picture's bytes first costs about as much as checking its text).
// Not for buffers that are read before they are written.

#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace vistrel {

template <class T> class DefaultInitAllocator : public std::allocator<T> {
public:
    template <class U> struct rebind {
        using other = DefaultInitAllocator<U>;
    };

    using std::allocator<T>::allocator;

    // Value-initialization (the zeroing) becomes default-initialization (nothing, for
    // bytes); every other construction is the standard one.
    template <class U> void construct(U* place) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void*>(place)) U;
    }
    template <class U, class... Args> void construct(U* place, Args&&... args)
    {
        ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
    }
};

using DecodedBytes = std::vector<uint8_t, DefaultInitAllocator<uint8_t>>;

} // namespace vistrel
