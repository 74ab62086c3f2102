/*
 * Builds GLSL programs from source parts and caches their uniform locations. The build() overloads
 * funnel into the pointer-and-count one, which compiles both stages, links them and takes over the
 * id only on success. LazyProgram puts that off until ready() is first called and remembers a
 * failure, so a broken shader is not rebuilt on each draw. Building and looking up uniforms need a
 * current GL context.
 */
#include "engine/render/detail/gl_program.h"

#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/detail/gpu_context.h"

namespace engine::detail {

namespace {
// Returns 0 after logging the driver's message. The null length array means each part must be a
// null-terminated string.
GLuint compile(std::string_view name, GLenum stage, const char* const* parts, size_t count) {
  GLuint shader = glCreateShader(stage);
  glShaderSource(shader, GLsizei(count), parts, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok) return shader;
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // At least one zero byte, so text.data() is a valid empty string even when the driver has no
  // message.
  std::vector<char> text(size_t(length > 1 ? length : 1), '\0');
  glGetShaderInfoLog(shader, length, nullptr, text.data());
  log::error("Renderer: shader " + std::string(name) +
             (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
             " does not compile: " + text.data());
  glDeleteShader(shader);
  return 0;
}
}  // namespace

GlProgram::~GlProgram() { release(); }

void GlProgram::release() {
  // After the context is gone the id is stale and must not be touched.
  if (id_ && render_context_generation() != 0) glDeleteProgram(id_);
  // Both are reset even without a context: valid() turns false, and locations of the old program
  // cannot be used with the next one.
  id_ = 0;
  locations_.clear();
}

bool GlProgram::build(std::string_view name, const char* vertex_source,
                      const char* fragment_source) {
  return build(name, {vertex_source}, {fragment_source});
}

bool GlProgram::build(std::string_view name, std::initializer_list<const char*> vertex_parts,
                      std::initializer_list<const char*> fragment_parts) {
  return build(name, vertex_parts.begin(), vertex_parts.size(), fragment_parts.begin(),
               fragment_parts.size());
}

bool GlProgram::build(std::string_view name, const char* const* vertex_parts, size_t vertex_count,
                      const char* const* fragment_parts, size_t fragment_count) {
  // The old program goes first, so a failed rebuild leaves the object invalid and not on its
  // previous program.
  release();
  GLuint vs = compile(name, GL_VERTEX_SHADER, vertex_parts, vertex_count);
  // Compiled even if the vertex stage failed, so one run logs the errors of both stages.
  GLuint fs = compile(name, GL_FRAGMENT_SHADER, fragment_parts, fragment_count);
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return false;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // GL only marks attached shaders for deletion; they live until the program itself is deleted.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> text(size_t(length > 1 ? length : 1), '\0');
    glGetProgramInfoLog(program, length, nullptr, text.data());
    log::error("Renderer: shader " + std::string(name) + " does not link: " + text.data());
    glDeleteProgram(program);
    return false;
  }
  id_ = program;
  locations_.clear();
  return true;
}

// Caches -1 as well, so a missing uniform asks the driver only once. Call it after a successful
// build, since the lookup uses the current id.
GLint GlProgram::uniform(const char* name) {
  auto it = locations_.find(std::string_view(name));
  if (it != locations_.end()) return it->second;
  GLint location = glGetUniformLocation(id_, name);
  locations_.emplace(name, location);
  return location;
}

LazyProgram::LazyProgram(std::string name, std::vector<const char*> vertex_parts,
                         std::vector<const char*> fragment_parts, std::string fragment_defines)
    : name_(std::move(name)),
      defines_(std::move(fragment_defines)),
      vertex_parts_(std::move(vertex_parts)),
      fragment_parts_(std::move(fragment_parts)) {
  // The stored pointer refers to this object's own defines_, which must therefore not change
  // afterwards. Copying or moving the object would leave it dangling, but the GlProgram member
  // already rules both out.
  if (!defines_.empty()) fragment_parts_.insert(fragment_parts_.begin(), defines_.c_str());
}

bool LazyProgram::ready() {
  if (program_.valid()) return true;
  if (failed_) return false;
  failed_ = !program_.build(name_, vertex_parts_.data(), vertex_parts_.size(),
                            fragment_parts_.data(), fragment_parts_.size());
  return !failed_;
}

// Clearing failed_ too lets the next ready() try again, even for a program that did not build
// before.
void LazyProgram::release() {
  program_.release();
  failed_ = false;
}

}  // namespace engine::detail
