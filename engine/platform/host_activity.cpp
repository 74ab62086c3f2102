/*
 * Owns the process's one host in a function-local static; attaching moves the previous host out to
 * the caller before storing the new one.
 */
#include "engine/platform/host_activity.h"

namespace engine {

namespace {
std::unique_ptr<HostActivity>& slot() {
  static std::unique_ptr<HostActivity> host;
  return host;
}
}  // namespace

HostActivity* HostActivity::current() { return slot().get(); }

std::unique_ptr<HostActivity> HostActivity::attach(std::unique_ptr<HostActivity> host) {
  std::unique_ptr<HostActivity> old = std::move(slot());
  slot() = std::move(host);
  return old;
}

}  // namespace engine
