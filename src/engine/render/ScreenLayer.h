#pragma once
// ScreenLayer: something drawn over the cameras' picture in screen pixels
// (x right, y up from the bottom-left corner), such as a canvas of widgets.
//
// The renderer draws the listed layers after every camera, in increasing
// LayerOrder() (then listing order), with no depth test, each item in the
// order it was added and, when the item is clipped, only inside its clip
// rectangle. Layers list themselves while they are live.

#include <vector>

namespace Engine {

class DrawList;

class ScreenLayer {
 public:
  ScreenLayer(const ScreenLayer&) = delete;
  ScreenLayer& operator=(const ScreenLayer&) = delete;

  // The listed layers in drawing order (into is cleared first; its capacity is kept).
  static void AllInDrawOrder(std::vector<ScreenLayer*>& into);
  virtual int LayerOrder() const { return 0; }
  // Appends what the layer draws this frame.
  virtual void CollectScreen(DrawList& list) = 0;

 protected:
  ScreenLayer() = default;
  virtual ~ScreenLayer();
  void ListLayer();
  void UnlistLayer();
};

}  // namespace Engine
