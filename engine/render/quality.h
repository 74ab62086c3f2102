#pragma once
// What each graphics quality level 0 … 5 draws. Every step up buys a better
// picture with more pixels shaded or more work per pixel, so that a slow
// device (or the software renderer on two cores) has a level that holds 60
// frames a second:
//
//   level  picture  shadows                 multisampling  lights  particles  sight
//   0      50 %     none                    none           1       25 %       150 m
//   1      60 %     none                    none           2       50 %       250 m
//   2      60 %     512², one lookup, 30 m  none           4       75 %       400 m
//   3      100 %    1024², 4 lookups, 40 m  none           8       100 %      600 m
//   4      100 %    2048², 4 lookups, 50 m  2×             8       100 %      800 m
//   5      100 %    2048², 9 lookups, 70 m  4×             8       100 %      camera
//
//   level  materials                                  sky
//   0 … 2  128², nearest texel of the nearest mipmap, flat,  gradient and sun
//          highlights per vertex
//   3      256², trilinear, bumped by the picture          clouds and stars
//   4, 5   512², trilinear, bumped                         clouds and stars
//
// The picture is drawn at its share of the window's pixels and stretched to
// the window with one filtered copy. "Sight" caps how far the camera sees;
// where the scene has fog, it closes in so that it is thick at that distance
// and nothing pops out of clear air.
namespace engine {

struct QualityLevel {
  const char* name;
  float resolution_scale;  // share of the window's width and height the world is drawn at
  int shadow_map_size;     // texels along each side; 0: no shadows
  float shadow_distance;   // metres from the camera that shadows reach
  int shadow_taps;         // shadow-map lookups per pixel (1, 4 or 9): softer edges
  int msaa_samples;        // 0: no multisampling (driver limits may lower it)
  int max_lights;          // point and spot lights on one object
  float particle_share;    // share of each emitter's particles that are made
  float draw_distance;     // metres the camera sees at most; 0: as far as the camera says
  int texture_size;        // pixels along a generated material's side
  bool trilinear;          // materials filtered and blended between mipmap levels (else the
                           // nearest texel of the nearest level: the software renderer's cheapest)
  bool surface_detail;     // materials bump the surface by their picture (lit per pixel); without
                           // it a glossy surface takes the sun's highlight per vertex
  bool sky_clouds;         // named skies draw their clouds and stars (else gradient and sun)
};

inline constexpr int kQualityLevelCount = 6;
inline constexpr QualityLevel kQualityLevels[kQualityLevelCount] = {
    {"Fastest", 0.5f, 0, 0.0f, 1, 0, 1, 0.25f, 150.0f, 128, false, false, false},
    {"Fast", 0.6f, 0, 0.0f, 1, 0, 2, 0.5f, 250.0f, 128, false, false, false},
    {"Simple", 0.6f, 512, 30.0f, 1, 0, 4, 0.75f, 400.0f, 128, false, false, false},
    {"Good", 1.0f, 1024, 40.0f, 4, 0, 8, 1.0f, 600.0f, 256, true, true, true},
    {"Beautiful", 1.0f, 2048, 50.0f, 4, 2, 8, 1.0f, 800.0f, 512, true, true, true},
    {"Fantastic", 1.0f, 2048, 70.0f, 9, 4, 8, 1.0f, 0.0f, 512, true, true, true},
};

// The level's settings; levels outside 0 … 5 are clamped.
inline const QualityLevel& quality_level_settings(int level) {
  if (level < 0) level = 0;
  if (level >= kQualityLevelCount) level = kQualityLevelCount - 1;
  return kQualityLevels[level];
}

}  // namespace engine
