#pragma once
// Draws the mesh renderers below its object as a few meshes, merged in the
// object's own space, for a moving thing made of many parts (a bike's frame
// and engine, a wheel with its rim and spokes): one draw per picture instead
// of one per part, as a static batch does for the scenery, while the whole
// moves with the object.
//
// A part that moves against the object (a handlebar that steers, a rider who
// leans) leaves the merge the first time it does and is drawn alone from then
// on; a part recoloured, switched off or removed is merged anew. A group
// further down takes its own parts. Visual only: nothing here touches the
// objects, their order or their colliders.
#include "engine/core/component.h"

namespace engine {

class MeshGroup : public Component {
 public:
  template <class F>
  void fields(F&) {}

 protected:
  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;
};

}  // namespace engine
