#pragma once

namespace engine {

// Registers AudioSource, AudioListener and PitchSweep for scene files, and the
// loader that makes clips from their names. Safe to call more than once.
void register_audio_components();

}  // namespace engine
