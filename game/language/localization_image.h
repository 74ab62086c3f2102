#pragma once
// Shows the Chinese or the English picture on the image of the same object, following the
// text table's language; checked once a frame. A language other than "zh" and "en" leaves the
// picture as it is.
#include <memory>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/render/texture.h"

namespace game {

class LocalizationImage : public engine::Behaviour {
 public:
  // The language last applied; empty until the component starts.
  std::string key;
  std::shared_ptr<engine::Texture> zh;  // the picture for Chinese
  std::shared_ptr<engine::Texture> en;  // the picture for English

  template <class F>
  void fields(F& f) {
    f("zh", zh);
    f("en", en);
  }

 protected:
  void start() override;
  void update() override;

 private:
  void apply(const std::string& language);
  bool reported_ = false;  // the missing image was reported
};

}  // namespace game
