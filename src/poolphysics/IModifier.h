#pragma once
// IModifier<T, Titem>: an object that attaches itself to one engine of type T
// (whose items are Titem) and hooks into its stages.

namespace Orvane::PoolPhysics {

template <class T, class Titem>
class IModifier {
 public:
  virtual ~IModifier() = default;

  virtual bool Enabled() const = 0;
  virtual void SetEnabled(bool value) = 0;
  virtual bool Install(T* main) = 0;
  virtual void Uninstall() = 0;

 protected:
  IModifier() = default;
  IModifier(const IModifier&) = default;
  IModifier& operator=(const IModifier&) = default;
};

}  // namespace Orvane::PoolPhysics
