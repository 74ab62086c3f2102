#pragma once

namespace engine {

// Input has no scene components: keys, axes and pointers are read through
// Input's static accessors. The function exists so that the app and tests set
// up every module the same way; it is safe to call any number of times.
void register_input_components();

}  // namespace engine
