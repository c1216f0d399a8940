#pragma once

namespace Wt {

/// A set of bits of the enum class E; bits that name no enumerator are kept as given.
template <typename E>
class WFlags {
 public:
  /// The enum type of the flags.
  using EnumType = E;

  /// Creates an empty set.
  constexpr WFlags() noexcept : flags_(0) {}

  /// Creates a set holding one flag.
  constexpr WFlags(E flag) noexcept : flags_(static_cast<int>(flag)) {}

  /// Creates a set from a raw bit pattern.
  constexpr explicit WFlags(int rawBits) noexcept : flags_(rawBits) {}

  /// Returns the raw bits.
  constexpr int value() const noexcept { return flags_; }

  /// Whether all bits of flag are set; a flag with value 0 tests whether the set is empty.
  constexpr bool test(E flag) const noexcept {
    const int bits = static_cast<int>(flag);
    return bits == 0 ? flags_ == 0 : (flags_ & bits) == bits;
  }

  /// Whether all bits of other are set (true for an empty other).
  constexpr bool testAll(WFlags other) const noexcept {
    return (flags_ & other.flags_) == other.flags_;
  }

  /// Whether no bit is set.
  constexpr bool empty() const noexcept { return flags_ == 0; }

  /// Sets the bits of flag.
  constexpr WFlags& set(E flag) noexcept {
    flags_ |= static_cast<int>(flag);
    return *this;
  }

  /// Clears the bits of flag.
  constexpr WFlags& clear(E flag) noexcept {
    flags_ &= ~static_cast<int>(flag);
    return *this;
  }

  /// Union.
  constexpr WFlags operator|(WFlags other) const noexcept { return WFlags(flags_ | other.flags_); }
  /// Intersection.
  constexpr WFlags operator&(WFlags other) const noexcept { return WFlags(flags_ & other.flags_); }
  /// Symmetric difference.
  constexpr WFlags operator^(WFlags other) const noexcept { return WFlags(flags_ ^ other.flags_); }
  /// Complement of all bits.
  constexpr WFlags operator~() const noexcept { return WFlags(~flags_); }

  /// Adds the bits of other.
  constexpr WFlags& operator|=(WFlags other) noexcept {
    flags_ |= other.flags_;
    return *this;
  }
  /// Keeps only the bits also in other.
  constexpr WFlags& operator&=(WFlags other) noexcept {
    flags_ &= other.flags_;
    return *this;
  }
  /// Toggles the bits of other.
  constexpr WFlags& operator^=(WFlags other) noexcept {
    flags_ ^= other.flags_;
    return *this;
  }

  /// Same bits.
  constexpr bool operator==(WFlags other) const noexcept { return flags_ == other.flags_; }
  /// Different bits.
  constexpr bool operator!=(WFlags other) const noexcept { return flags_ != other.flags_; }

  /// Whether any bit is set.
  constexpr explicit operator bool() const noexcept { return flags_ != 0; }

 private:
  int flags_;
};

}  // namespace Wt

/// Declares the operators that combine plain values of the enum class E into WFlags<E>.
#define W_DECLARE_OPERATORS_FOR_FLAGS(E)                                                           \
  constexpr inline ::Wt::WFlags<E> operator|(E l, E r) noexcept { return ::Wt::WFlags<E>(l) | r; } \
  constexpr inline ::Wt::WFlags<E> operator|(E l, ::Wt::WFlags<E> r) noexcept { return r | l; }    \
  constexpr inline ::Wt::WFlags<E> operator&(E l, ::Wt::WFlags<E> r) noexcept { return r & l; }    \
  constexpr inline ::Wt::WFlags<E> operator^(E l, ::Wt::WFlags<E> r) noexcept { return r ^ l; }    \
  constexpr inline ::Wt::WFlags<E> operator~(E f) noexcept { return ~::Wt::WFlags<E>(f); }
