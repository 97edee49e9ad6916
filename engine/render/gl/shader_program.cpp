/*
 * Builds GL programs from shader files and sets their uniforms by name. load() expands includes
 * through shader_source(), puts the version line and defines in front, compiles both stages and
 * links them. Failures surface as RenderError, with the driver's log for compile and link errors.
 * The resulting object owns the program and can be moved but not copied. The setters write to the
 * program currently in use, so use() must come first.
 */
#include "engine/render/gl/shader_program.h"

#include <sstream>

#include <glm/gtc/type_ptr.hpp>

#include "engine/data/assets.h"
#include "engine/render/render_error.h"

namespace eng::gl {

namespace {

// Desktop GL 3.3 core; the sources also build as GLSL ES 3.00 with "#version 300 es" and precisions.
constexpr const char* kHeader = "#version 330 core\n";

// The caller owns the returned shader and must delete it.
GLuint compile(GLenum kind, const std::string& source, const std::string& file) {
    const GLuint s = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // The reported length includes the terminator and may be 0, so the buffer holds at least
        // one character.
        std::string log(static_cast<size_t>(std::max(len, 1)), '\0');
        glGetShaderInfoLog(s, len, nullptr, log.data());
        glDeleteShader(s);
        throw RenderError("shader " + file + " does not compile:\n" + log);
    }
    return s;
}

}  // namespace

std::string shader_source(const std::string& asset_path, int depth) {
    // The top file has depth 0, so eight nested levels are allowed. This also stops a file that
    // includes itself.
    if (depth > 8) throw RenderError("shader " + asset_path + ": includes nest too deep");
    std::string text;
    try {
        text = read_text_file(asset_file(asset_path));
    } catch (const std::runtime_error& e) {
        throw RenderError(std::string("shader file ") + e.what());
    }
    std::istringstream in(text);
    std::ostringstream out;
    std::string line;
    // Includes resolve against the including file's folder: "shaders/lit.vert" gives "shaders/".
    // Without a slash, npos + 1 wraps to 0 and the folder is empty.
    const std::string folder = asset_path.substr(0, asset_path.find_last_of('/') + 1);
    while (std::getline(in, line)) {
        // Matches only at the very start of a line and with exactly one space. The prefix is 10
        // characters long, so in #include "x.glsl" the closing quote is at 16 and the name is the
        // 6 characters between.
        if (line.rfind("#include \"", 0) == 0) {
            const size_t end = line.find('"', 10);
            if (end == std::string::npos) throw RenderError("shader " + asset_path + ": bad #include line");
            out << shader_source(folder + line.substr(10, end - 10), depth + 1) << '\n';
        } else {
            out << line << '\n';
        }
    }
    return out.str();
}

ShaderProgram::~ShaderProgram() {
    if (id_) glDeleteProgram(id_);
}

// Zeroing the source's id keeps its destructor from deleting the program that has just moved here.
ShaderProgram::ShaderProgram(ShaderProgram&& o) noexcept : id_(o.id_), locations_(std::move(o.locations_)) { o.id_ = 0; }

ShaderProgram& ShaderProgram::operator=(ShaderProgram&& o) noexcept {
    if (this != &o) {
        if (id_) glDeleteProgram(id_);
        id_ = o.id_;
        locations_ = std::move(o.locations_);
        o.id_ = 0;
    }
    return *this;
}

ShaderProgram ShaderProgram::load(const std::string& vertex, const std::string& fragment,
                                  const std::vector<std::string>& defines) {
    // GLSL wants #version ahead of everything else, so the defines follow it and the files must
    // not carry their own. Line numbers in driver logs count these lines too: with two defines, a
    // file's first line is number 4.
    std::string head = kHeader;
    for (const std::string& d : defines) head += "#define " + d + "\n";
    const std::string vs_text = head + shader_source(vertex);
    const std::string fs_text = head + shader_source(fragment);
    const GLuint vs = compile(GL_VERTEX_SHADER, vs_text, vertex);
    GLuint fs = 0;
    try {
        fs = compile(GL_FRAGMENT_SHADER, fs_text, fragment);
    } catch (...) {
        // Nothing else owns the vertex shader yet, so it would leak if the fragment shader failed.
        glDeleteShader(vs);
        throw;
    }
    // From here p owns the program, and its destructor deletes it if linking throws.
    ShaderProgram p;
    p.id_ = glCreateProgram();
    glAttachShader(p.id_, vs);
    glAttachShader(p.id_, fs);
    glLinkProgram(p.id_);
    // An attached shader is only marked for deletion; GL frees it once the program goes.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p.id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p.id_, GL_INFO_LOG_LENGTH, &len);
        std::string log(static_cast<size_t>(std::max(len, 1)), '\0');
        glGetProgramInfoLog(p.id_, len, nullptr, log.data());
        throw RenderError("shaders " + vertex + " + " + fragment + " do not link:\n" + log);
    }
    // The per-view block sits at binding point 0 in every program that has it.
    const GLuint block = glGetUniformBlockIndex(p.id_, "Frame");
    if (block != GL_INVALID_INDEX) glUniformBlockBinding(p.id_, block, 0);
    return p;
}

// Also caches -1, so a missing name is looked up once; GL silently ignores writes to location -1.
// Cached values stay right because a program is linked only once, in load().
GLint ShaderProgram::location(const char* name) const {
    auto it = locations_.find(name);
    if (it != locations_.end()) return it->second;
    const GLint l = glGetUniformLocation(id_, name);
    locations_.emplace(name, l);
    return l;
}

void ShaderProgram::set(const char* name, const glm::mat4& m) const {
    // glm stores matrices by column, as GL expects, so no transpose is needed.
    glUniformMatrix4fv(location(name), 1, GL_FALSE, glm::value_ptr(m));
}

// Needs n matrices stored back to back, at least one, since m[0] is read to get the address.
void ShaderProgram::set_array(const char* name, const glm::mat4* m, int n) const {
    glUniformMatrix4fv(location(name), n, GL_FALSE, glm::value_ptr(m[0]));
}

void ShaderProgram::set_array(const char* name, const vec4* v, int n) const {
    glUniform4fv(location(name), n, glm::value_ptr(v[0]));
}

}  // namespace eng::gl
