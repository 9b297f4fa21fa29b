#include "sibling_common.h"

#include <structmember.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace velmor::standin {
namespace {

constexpr const char* kModuleName = "velmor." VELMOR_SIBLING_NAME;

constexpr std::array<int32_t, 4> kDefaultVersion{23, 11, 0, 0};
constexpr std::array<int32_t, 4> kDefaultThreshold{22, 6, 0, 0};

// ---------------------------------------------------------------------------
// _ModuleVersionType

PyTypeObject version_type;

PyMemberDef version_members[] = {
    {PySh_TEXT("major"), T_INT, offsetof(ModuleVersion, major), READONLY, PySh_TEXT("major version number")},
    {PySh_TEXT("minor"), T_INT, offsetof(ModuleVersion, minor), READONLY, PySh_TEXT("minor version number")},
    {PySh_TEXT("patch"), T_INT, offsetof(ModuleVersion, patch), READONLY, PySh_TEXT("patch number")},
    {PySh_TEXT("sub"), T_INT, offsetof(ModuleVersion, sub), READONLY, PySh_TEXT("sub-patch number")},
    {PySh_TEXT("view"), T_OBJECT_EX, offsetof(ModuleVersion, view), READONLY, PySh_TEXT("the version as text")},
    {nullptr, 0, 0, 0, nullptr},
};

void version_dealloc(PyObject* self) {
    Py_CLEAR(reinterpret_cast<ModuleVersion*>(self)->view);
    Py_TYPE(self)->tp_free(self);
}

PyObject* version_str(PyObject* self) {
    return Py_NewRef(reinterpret_cast<ModuleVersion*>(self)->view);
}

PyObject* version_repr(PyObject* self) {
    return PyUnicode_FromFormat("<%s: %U>", Py_TYPE(self)->tp_name,
                                reinterpret_cast<ModuleVersion*>(self)->view);
}

int ready_version_type() {
    if (prepare_static_type(&version_type, VELMOR_SIBLING_QUALIFIED("_ModuleVersionType"),
                            sizeof(ModuleVersion), Py_TPFLAGS_DEFAULT | Py_TPFLAGS_DISALLOW_INSTANTIATION,
                            "Version of a velmor module (read-only).")) {
        version_type.tp_dealloc = version_dealloc;
        version_type.tp_repr = version_repr;
        version_type.tp_str = version_str;
        version_type.tp_members = version_members;
    }
    return PyType_Ready(&version_type);
}

PyObject* new_version(const std::array<int32_t, 4>& parts) {
    PyObject* view = PyUnicode_FromFormat("%d.%d.%d.%d", parts[0], parts[1], parts[2], parts[3]);
    if (view == nullptr) {
        return nullptr;
    }
    auto* version = PyObject_New(ModuleVersion, &version_type);
    if (version == nullptr) {
        Py_DECREF(view);
        return nullptr;
    }
    version->major = parts[0];
    version->minor = parts[1];
    version->patch = parts[2];
    version->sub = parts[3];
    version->view = view;
    return reinterpret_cast<PyObject*>(version);
}

// ---------------------------------------------------------------------------
// Steering

std::string variable_name(const char* suffix) {
    std::string name = "VELMOR_STANDIN_";
    for (const char* c = VELMOR_SIBLING_NAME; *c != '\0'; ++c) {
        name += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    }
    name += '_';
    name += suffix;
    return name;
}

// An unset variable and an empty one both mean "not steered".
const char* steering_value(const std::string& variable) {
    const char* value = std::getenv(variable.c_str());
    return (value != nullptr && *value != '\0') ? value : nullptr;
}

// "a", "a.b", "a.b.c" or "a.b.c.d": decimal, non-negative, each fitting int32_t.
bool parse_version(const char* text, std::array<int32_t, 4>* parts) {
    parts->fill(0);
    std::size_t count = 0;
    const char* c = text;
    for (;;) {
        if (count == parts->size() || !std::isdigit(static_cast<unsigned char>(*c))) {
            return false;
        }
        int64_t value = 0;
        while (std::isdigit(static_cast<unsigned char>(*c))) {
            value = value * 10 + (*c - '0');
            if (value > INT32_MAX) {
                return false;
            }
            ++c;
        }
        (*parts)[count++] = static_cast<int32_t>(value);
        if (*c == '\0') {
            return true;
        }
        if (*c != '.') {
            return false;
        }
        ++c;
    }
}

enum class VersionForm { Default, Absent, None, Text, Numbers };

struct VersionSetting {
    VersionForm form = VersionForm::Default;
    std::string text;  // Text
    std::array<int32_t, 4> parts{};  // Numbers
};

constexpr const char kTextPrefix[] = "str:";

bool read_version_setting(const char* suffix, VersionSetting* setting) {
    const std::string variable = variable_name(suffix);
    const char* value = steering_value(variable);
    if (value == nullptr) {
        setting->form = VersionForm::Default;
    } else if (std::strcmp(value, "absent") == 0) {
        setting->form = VersionForm::Absent;
    } else if (std::strcmp(value, "none") == 0) {
        setting->form = VersionForm::None;
    } else if (std::strncmp(value, kTextPrefix, sizeof kTextPrefix - 1) == 0) {
        setting->form = VersionForm::Text;
        setting->text = value + sizeof kTextPrefix - 1;
    } else if (parse_version(value, &setting->parts)) {
        setting->form = VersionForm::Numbers;
    } else {
        PyErr_Format(PyExc_ValueError,
                     "%s=%s: expected 1 to 4 dot-separated non-negative integers "
                     "(e.g. 23.11.0.0), 'absent', 'none' or 'str:TEXT'",
                     variable.c_str(), value);
        return false;
    }
    return true;
}

int apply_version_setting(PyObject* module, const char* attribute, const VersionSetting& setting,
                          const std::array<int32_t, 4>& defaults) {
    switch (setting.form) {
        case VersionForm::Absent:
            return 0;
        case VersionForm::None:
            return add_owned(module, attribute, Py_NewRef(Py_None));
        case VersionForm::Text:
            return add_owned(module, attribute,
                             PyUnicode_DecodeFSDefaultAndSize(setting.text.data(),
                                                              static_cast<Py_ssize_t>(setting.text.size())));
        case VersionForm::Numbers:
            return add_owned(module, attribute, new_version(setting.parts));
        case VersionForm::Default:
            break;
    }
    return add_owned(module, attribute, new_version(defaults));
}

const char* short_capsule_name(const char* qualified_name) {
    const char* dot = std::strrchr(qualified_name, '.');
    return dot != nullptr ? dot + 1 : qualified_name;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// A dropped name this module does not publish is refused: a misspelt name would
// otherwise leave the capsule in place and a test would pass for the wrong reason.
bool read_dropped_capsules(const SiblingDefinition& sibling, std::vector<std::string>* dropped) {
    const std::string variable = variable_name("DROP_CAPSULES");
    const char* value = steering_value(variable);
    if (value == nullptr) {
        return true;
    }
    const std::string list = value;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(',', start);
        if (end == std::string::npos) {
            end = list.size();
        }
        std::string name = trimmed(list.substr(start, end - start));
        start = end + 1;
        if (name.empty()) {
            continue;
        }
        bool known = false;
        for (std::size_t i = 0; i < sibling.capsule_count; ++i) {
            known = known || name == short_capsule_name(sibling.capsules[i].qualified_name);
        }
        if (!known) {
            std::string published;
            for (std::size_t i = 0; i < sibling.capsule_count; ++i) {
                published += (i == 0 ? "" : ", ");
                published += short_capsule_name(sibling.capsules[i].qualified_name);
            }
            PyErr_Format(PyExc_ValueError, "%s: '%s' is not a capsule of %s (it publishes: %s)",
                         variable.c_str(), name.c_str(), kModuleName,
                         published.empty() ? "none" : published.c_str());
            return false;
        }
        dropped->push_back(name);
    }
    return true;
}

int publish_capsules(PyObject* module, const SiblingDefinition& sibling, const std::vector<std::string>& dropped) {
    for (std::size_t i = 0; i < sibling.capsule_count; ++i) {
        const CapsuleEntry& capsule = sibling.capsules[i];
        const char* short_name = short_capsule_name(capsule.qualified_name);
        bool is_dropped = false;
        for (const std::string& name : dropped) {
            is_dropped = is_dropped || name == short_name;
        }
        if (is_dropped) {
            continue;
        }
        if (add_owned(module, short_name, PyCapsule_New(capsule.table, capsule.qualified_name, nullptr)) < 0) {
            return -1;
        }
    }
    return 0;
}

int raise_requested_import_failure() {
    const char* text = steering_value(variable_name("FAIL_IMPORT"));
    if (text == nullptr) {
        return 0;
    }
    PyObject* message = PyUnicode_DecodeFSDefault(text);
    PyObject* name = PyUnicode_FromString(kModuleName);
    if (message != nullptr && name != nullptr) {
        PyErr_SetImportError(message, name, nullptr);
    }
    Py_XDECREF(message);
    Py_XDECREF(name);
    return -1;
}

}  // namespace

bool prepare_static_type(PyTypeObject* type, const char* name, Py_ssize_t basicsize, unsigned long flags,
                         const char* doc) {
    if (type->tp_flags & Py_TPFLAGS_READY) {
        return false;
    }
    Py_SET_REFCNT(reinterpret_cast<PyObject*>(type), 1);
    Py_SET_TYPE(reinterpret_cast<PyObject*>(type), &PyType_Type);
    type->tp_name = name;
    type->tp_basicsize = basicsize;
    type->tp_flags = flags;
    type->tp_doc = doc;
    return true;
}

int add_type(PyObject* module, const char* name, PyTypeObject* type) {
    if (PyType_Ready(type) < 0) {
        return -1;
    }
    return PyModule_AddObjectRef(module, name, reinterpret_cast<PyObject*>(type));
}

int add_owned(PyObject* module, const char* name, PyObject* value) {
    if (value == nullptr) {
        return -1;
    }
    const int result = PyModule_AddObjectRef(module, name, value);
    Py_DECREF(value);
    return result;
}

PyObject* create_sibling(const SiblingDefinition& sibling) {
    if (raise_requested_import_failure() < 0) {
        return nullptr;
    }
    // All steering is read before anything is built, so a bad value fails the
    // import without side effects.
    VersionSetting version;
    VersionSetting threshold;
    std::vector<std::string> dropped;
    if (!read_version_setting("VERSION", &version) || !read_version_setting("THRESHOLD", &threshold) ||
        !read_dropped_capsules(sibling, &dropped)) {
        return nullptr;
    }
    if (ready_version_type() < 0) {
        return nullptr;
    }
    PyObject* module = PyModule_Create(sibling.def);
    if (module == nullptr) {
        return nullptr;
    }
    if (add_type(module, "_ModuleVersionType", &version_type) < 0 ||
        apply_version_setting(module, "VERSION", version, kDefaultVersion) < 0 ||
        apply_version_setting(module, "_BACKWARD_COMPATIBILITY_THRESHOLD", threshold, kDefaultThreshold) < 0 ||
        (sibling.populate != nullptr && sibling.populate(module) < 0) || publish_capsules(module, sibling, dropped) < 0) {
        Py_DECREF(module);
        return nullptr;
    }
    return module;
}

}  // namespace velmor::standin
