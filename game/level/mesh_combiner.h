#pragma once
// Batches the scenery under its object: on its first frame it marks every mesh below it as
// static, so that the renderer draws them as a few combined batches instead of one call each.
// Parts that move by themselves (bodies, clip players, spinning or bobbing props) are left
// out, since a batch is rebuilt whenever one of its meshes moves.
#include "engine/core/behaviour.h"

namespace game {

class MeshCombiner : public engine::Behaviour {
 public:
  template <class F>
  void fields(F&) {}

  // Renderers marked static by the first frame (for tests and reports).
  int combined() const { return combined_; }

 protected:
  void start() override;

 private:
  int combined_ = 0;
};

}  // namespace game
