#pragma once
// Object: base of everything the runtime can destroy (scene objects,
// components, scenes). A destroyed object reads as absent through every
// Handle that refers to it, even while its memory is still held.

#include <memory>

namespace Engine {

template <class T>
class Handle;

class Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  // False once the object has been destroyed.
  bool IsAlive() const { return life_->alive; }

 protected:
  Object();
  // Marks the object destroyed for every handle; its memory may live on.
  void MarkDestroyed() { life_->alive = false; }

 private:
  friend class Runtime;
  template <class T>
  friend class Handle;
  struct Life {
    bool alive = true;
  };
  std::shared_ptr<Life> life_;
};

}  // namespace Engine
