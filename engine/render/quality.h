#pragma once
// What each graphics quality level 0 … 5 draws. Low levels are for slow
// devices (and the software renderer): a smaller picture scaled up, no
// shadows; shadows start at level 2; anti-aliasing at level 3.
namespace engine {

struct QualityLevel {
  const char* name;
  float resolution_scale;  // share of the window's pixels the world is drawn at
  int shadow_map_size;     // texels along each side; 0: no shadows
  float shadow_distance;   // metres from the camera that shadows reach
  int shadow_taps;         // shadow-map lookups per pixel (1, 4 or 9): softer edges
  int msaa_samples;        // 0: no multisampling (driver limits may lower it)
  int max_lights;          // point and spot lights on one object
};

inline constexpr int kQualityLevelCount = 6;
inline constexpr QualityLevel kQualityLevels[kQualityLevelCount] = {
    {"Fastest", 0.5f, 0, 0.0f, 1, 0, 2},       {"Fast", 0.75f, 0, 0.0f, 1, 0, 4},
    {"Simple", 1.0f, 1024, 30.0f, 1, 0, 4},    {"Good", 1.0f, 1024, 40.0f, 4, 2, 8},
    {"Beautiful", 1.0f, 2048, 50.0f, 4, 4, 8}, {"Fantastic", 1.0f, 2048, 70.0f, 9, 4, 8},
};

// The level's settings; levels outside 0 … 5 are clamped.
inline const QualityLevel& quality_level_settings(int level) {
  if (level < 0) level = 0;
  if (level >= kQualityLevelCount) level = kQualityLevelCount - 1;
  return kQualityLevels[level];
}

}  // namespace engine
