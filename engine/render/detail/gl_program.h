#pragma once
// A linked GLSL program with its uniform locations looked up once.
#include <epoxy/gl.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine::detail {

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // Compiles and links; on failure logs the driver's message under `name` and
  // returns false (the program then draws nothing).
  bool build(std::string_view name, const char* vertex_source, const char* fragment_source);
  // The same from stages given in parts, joined in order (a version line and
  // defines, the body, shared functions).
  bool build(std::string_view name, std::initializer_list<const char*> vertex_parts,
             std::initializer_list<const char*> fragment_parts);
  bool build(std::string_view name, const char* const* vertex_parts, size_t vertex_count,
             const char* const* fragment_parts, size_t fragment_count);
  bool valid() const { return id_ != 0; }
  GLuint id() const { return id_; }
  void use() const { glUseProgram(id_); }
  // -1 for a uniform the driver optimised away; GL ignores writes to -1.
  GLint uniform(const char* name);
  void release();

 private:
  GLuint id_ = 0;
  // Looked up by the caller's text without making a string of it each time.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, GLint, NameHash, std::equal_to<>> locations_;
};

// A program compiled and linked the first time a pass draws with it. A renderer
// names every program it may use up front and pays only for those that the
// scene and the quality level reach: on the software renderer each program
// costs milliseconds of start-up and a megabyte or more of driver memory.
class LazyProgram {
 public:
  // The parts must outlive the program (the renderer's sources are string
  // literals); `fragment_defines` (a version line and defines) goes first in
  // the fragment stage.
  LazyProgram(std::string name, std::vector<const char*> vertex_parts,
              std::vector<const char*> fragment_parts, std::string fragment_defines = {});
  // Builds the program if it is not yet; false when it does not build (the
  // driver's message is logged once, and the pass skips its draws).
  bool ready();
  bool built() const { return program_.valid(); }
  // Only after ready() returned true.
  void use() const { program_.use(); }
  GLint uniform(const char* name) { return program_.uniform(name); }
  // Back to unbuilt (a new context builds it again on first use).
  void release();

 private:
  std::string name_, defines_;
  std::vector<const char*> vertex_parts_, fragment_parts_;
  GlProgram program_;
  bool failed_ = false;
};

}  // namespace engine::detail
