#pragma once
// GLSL programs built from files under assets/shaders, with #include and #define support.
#include <string>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>
#include <glm/mat4x4.hpp>

#include "engine/core/math.h"

namespace eng::gl {

class ShaderProgram {
public:
    ShaderProgram() = default;
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;
    ShaderProgram(ShaderProgram&& o) noexcept;
    ShaderProgram& operator=(ShaderProgram&& o) noexcept;

    // Builds from two asset paths ("shaders/lit.vert"); each define becomes "#define NAME".
    // Throws RenderError naming the file for a missing file or a compile or link error.
    static ShaderProgram load(const std::string& vertex, const std::string& fragment,
                              const std::vector<std::string>& defines = {});

    void use() const { glUseProgram(id_); }
    GLuint id() const { return id_; }
    // -1 when the program has no such uniform (the GL driver removed it or it is misspelt).
    GLint location(const char* name) const;

    void set(const char* name, int v) const { glUniform1i(location(name), v); }
    void set(const char* name, float v) const { glUniform1f(location(name), v); }
    void set(const char* name, const vec2& v) const { glUniform2f(location(name), v.x, v.y); }
    void set(const char* name, const vec3& v) const { glUniform3f(location(name), v.x, v.y, v.z); }
    void set(const char* name, const vec4& v) const { glUniform4f(location(name), v.x, v.y, v.z, v.w); }
    void set(const char* name, const glm::mat4& m) const;
    void set_array(const char* name, const glm::mat4* m, int n) const;
    void set_array(const char* name, const vec4* v, int n) const;

private:
    GLuint id_ = 0;
    mutable std::unordered_map<std::string, GLint> locations_;
};

// Source text of a shader file with its #include "x.glsl" lines replaced (asset folder shaders/).
// Throws RenderError naming the file that cannot be read.
std::string shader_source(const std::string& asset_path, int depth = 0);

}  // namespace eng::gl
