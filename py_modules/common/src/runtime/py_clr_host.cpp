// Runtime host start-up for a module and the error bridge between Python
// errors and managed exceptions.
#include <exception>

#include "exchange_host.h"
#include "host_environment.h"
#include "object_host.h"
#include "py_base.h"
#include "py_clr_object.h"

using velmor::host::ExchangeHost;
using velmor::host::HostEnvironment;
using velmor::host::ObjectHost;

// ---------------------------------------------------------------------------
// Object callbacks

extern "C" PyObject* fn_get_py_none() {
    Py_RETURN_NONE;
}

extern "C" void fn_xinc_ref(PyObject* object) {
    Py_XINCREF(object);
}

extern "C" void fn_xdec_ref(PyObject* object) {
    Py_XDECREF(object);
}

namespace {
// The order is a contract with the interop assembly.
void* m_py_obj_api_callbacks[] = {
    fn_entry<fn_get_py_none>(),
    fn_entry<fn_xinc_ref>(),
    fn_entry<fn_xdec_ref>(),
};
}  // namespace

// ---------------------------------------------------------------------------
// Error bridge

// An interrupt or exit raised in Python code that managed code called
// reaches the caller as itself: the managed exception that carries its text
// back gives way to it, and so does one raised while it is still pending.
// Any other managed exception is raised as it is, whatever the call keeps;
// the call fails on its own then, and an error it kept gives way.
extern "C" void on_clr_exception(PyObject* name, PyObject* message) {
    PyShManagedCall::drop_kept_errors();
    if (PyObject* interrupt = PyShManagedCall::take_interrupt(message)) {
        PyErr_Restore(Py_NewRef(reinterpret_cast<PyObject*>(Py_TYPE(interrupt))), interrupt,
                      PyException_GetTraceback(interrupt));
    } else if (!fn_error_is_interrupt()) {
        PyErr_Format(PyExc_RuntimeError, "Proxy error(%U): %U",
                     name != nullptr ? name : PyWrpIdTraceBack_Unknown,
                     message != nullptr ? message : PyWrpIdTraceBack_Unknown);
    }
    Py_XDECREF(name);
    Py_XDECREF(message);
}

namespace {

// The formatted traceback of (type, value, traceback): new reference, or
// NULL with the reason pending (or nothing pending when the formatter is
// not callable).
PyObject* format_with_traceback(PyObject* type, PyObject* value, PyObject* traceback) {
    PyObject* module = PyImport_ImportModule("traceback");
    if (module == nullptr) {
        if (!PyErr_Occurred())
            PyShlErr_UnableToImportModule("traceback");
        return nullptr;
    }
    PyObject* formatter = PyObject_GetAttr(
        module, traceback != nullptr ? PyWrpIdTraceBack_FormatException
                                     : PyWrpIdTraceBack_FormatExceptionOnly);
    Py_DECREF(module);
    if (formatter == nullptr)
        return nullptr;
    PyObject* text = nullptr;
    if (PyCallable_Check(formatter)) {
        PyObject* lines = traceback != nullptr
                              ? PyObject_CallFunctionObjArgs(formatter, type, value, traceback, nullptr)
                              : PyObject_CallFunctionObjArgs(formatter, type, value, nullptr);
        if (lines != nullptr) {
            text = PyUnicode_Join(PyWrpIdStr_Empty, lines);
            Py_DECREF(lines);
        }
    }
    Py_DECREF(formatter);
    return text;
}

// "<qualified name>: <message>" or "<qualified name>:"; new reference or NULL.
PyObject* format_fallback(PyObject* type, PyObject* value) {
    PyObject* name = PyObject_GetAttr(type, PyWrpIdType_Qualname);
    if (name == nullptr && fn_error_is_interrupt())
        return nullptr;
    if (name == nullptr || !PyUnicode_Check(name)) {
        PyErr_Clear();
        Py_XDECREF(name);
        name = PyObject_Str(type);
        if (name == nullptr)
            return nullptr;
    }
    PyObject* text = nullptr;
    if (value != nullptr) {
        PyObject* message = PyObject_Str(value);
        if (message != nullptr) {
            text = PyUnicode_FromFormat("%U: %U", name, message);
            Py_DECREF(message);
        }
    } else {
        text = PyUnicode_FromFormat("%U:", name);
    }
    Py_DECREF(name);
    return text;
}

// The name the type object holds itself, made without running any Python
// code: the text when the others cannot be made (the type's name or the
// value's string form raise, or nothing more can run at the recursion
// limit). New reference, never NULL ("<unknown>" when not even this can be
// made); a pending error stays as it is.
PyObject* format_type_name(PyObject* type) {
    const char* name = PyType_Check(type) ? reinterpret_cast<PyTypeObject*>(type)->tp_name
                                          : Py_TYPE(type)->tp_name;
    PyObject *pending_type, *pending_value, *pending_traceback;
    PyErr_Fetch(&pending_type, &pending_value, &pending_traceback);
    PyObject* text = PyUnicode_FromString(name);
    if (text == nullptr) {
        PyErr_Clear();
        text = Py_NewRef(PyWrpIdTraceBack_Unknown);
    }
    PyErr_Restore(pending_type, pending_value, pending_traceback);
    return text;
}

// An interrupt or exit met while the text of `error` (the error taken) is
// made: taken out of the triple (which is emptied) into `interrupt` (a
// later one replaces an earlier one), with `error` as its context. Any
// other error stays in the triple.
void take_interrupt(PyObject*& type, PyObject*& value, PyObject*& traceback, PyObject* error,
                    PyObject** interrupt) {
    if (type == nullptr || PyErr_GivenExceptionMatches(type, PyExc_Exception))
        return;
    PyErr_NormalizeException(&type, &value, &traceback);
    if (value != nullptr && PyExceptionInstance_Check(value)) {
        if (traceback != nullptr)
            PyException_SetTraceback(value, traceback);
        fn_set_context_if_none(value, error, nullptr);
        Py_XSETREF(*interrupt, value);
    } else {
        Py_XDECREF(value);
    }
    Py_CLEAR(type);
    Py_CLEAR(traceback);
    value = nullptr;
}

}  // namespace

extern "C" int32_t fn_catch_and_clear_py_error(PyObject** text_out, PyStringArg* record) {
    if (!PyErr_Occurred())
        return -1;
    PyObject *type, *value, *traceback;
    PyErr_Fetch(&type, &value, &traceback);
    PyErr_NormalizeException(&type, &value, &traceback);
    // The interrupt that comes back with the call: the error itself, or one
    // raised while its text is made (by the traceback module's code, or a
    // loader's that it runs), which replaces it.
    PyObject* interrupt = nullptr;
    if (value != nullptr && !PyErr_GivenExceptionMatches(type, PyExc_Exception)) {
        if (traceback != nullptr)
            PyException_SetTraceback(value, traceback);
        interrupt = Py_NewRef(value);
    }

    // The traceback module is Python code, imported on first use: none of it
    // runs on the frames past the recursion limit, where a few more would
    // abort the process.
    PyObject* text = value != nullptr && !PyShThread_InRecursionAllowance()
                         ? format_with_traceback(type, value, traceback)
                         : nullptr;
    PyObject *aside_type = nullptr, *aside_value = nullptr, *aside_traceback = nullptr;
    if (text == nullptr) {
        PyErr_Fetch(&aside_type, &aside_value, &aside_traceback);
        take_interrupt(aside_type, aside_value, aside_traceback, value, &interrupt);
        text = format_fallback(type, value);
    }
    // An error was taken: the managed side gets a text for it whatever
    // failed above, so that it raises its exception in place of going on as
    // if the callback had succeeded. The type's own name stands in for a
    // text that could not be made or is too long to hand over.
    if (text == nullptr)
        text = format_type_name(type);
    bool given = fn_conv_py_string_to_clr_string_value(text, record) != 0;
    if (!given) {
        Py_SETREF(text, format_type_name(type));
        given = fn_conv_py_string_to_clr_string_value(text, record) != 0;
    }
    PyObject *late_type, *late_value, *late_traceback;
    PyErr_Fetch(&late_type, &late_value, &late_traceback);
    take_interrupt(late_type, late_value, late_traceback, value, &interrupt);
    // The managed side gets the text of an interrupt too, while the
    // interrupt itself waits in the managed call for its way back: the
    // managed exception that carries this text (on_clr_exception), or the
    // call's end. With no call of this module to wait in (or no room), it
    // stays pending: the managed exception then gives way to it.
    if (interrupt != nullptr && PyShManagedCall::keep_interrupt(interrupt, text))
        interrupt = nullptr;  // the call holds it
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(traceback);

    int32_t result = -1;
    if (given) {
        *text_out = text;  // the managed side owns it; it keeps the record valid
        result = 0;
    } else {
        Py_DECREF(text);
    }
    // What else failed as the text was made is reported: the last failure.
    if (late_type != nullptr) {
        Py_XDECREF(aside_type);
        Py_XDECREF(aside_value);
        Py_XDECREF(aside_traceback);
        PyErr_Restore(late_type, late_value, late_traceback);
    } else if (aside_type != nullptr) {
        PyErr_Restore(aside_type, aside_value, aside_traceback);
    }
    if (PyErr_Occurred())
        PyErr_WriteUnraisable(PyWrpIdTraceBack_FormatExceptionWarning);
    if (interrupt != nullptr)
        PyErr_Restore(Py_NewRef(reinterpret_cast<PyObject*>(Py_TYPE(interrupt))), interrupt,
                      PyException_GetTraceback(interrupt));
    return result;
}

// ---------------------------------------------------------------------------
// Start-up

VELMOR_STARTUP
int32_t initialize_clr_host(const char* first_text, const char* assembly_name, bool startup_flag,
                            const char* package_word, const char* module_name) {
    if (!PyShManagedCall::join_process())
        return -1;
    try {
        HostEnvironment::instance(first_text, startup_flag, package_word, module_name, nullptr,
                                  nullptr);

        ExchangeHost& exchange = ExchangeHost::get_instance();
        if (!exchange.initialize(assembly_name)) {
            PyErr_SetString(PyExc_TypeError, exchange.error_msg().c_str());
            return -1;
        }

        // The registration order is a contract with the interop assembly.
        exchange.set_exception_callback(&PyShEntry<on_clr_exception>::call);
        exchange.set_catch_and_clear_error_callback(&PyShEntry<fn_catch_and_clear_py_error>::call);
        exchange.set_u16_bytes_builder_callback(&PyShEntry<fn_create_u16_buffer>::call);
        exchange.set_py_str_builder_callback(&PyShEntry<fn_conv_clr_string_to_py_string>::call);
        exchange.set_py_unraisable_str_builder(&PyShEntry<fn_conv_clr_string_to_py_unraisable>::call);
        exchange.set_py_obj_api_callbacks(m_py_obj_api_callbacks);
        exchange.set_py_static_callbacks(get_all_py_wrapper_callbacks());
        exchange.set_py_generic_callbacks(get_all_pygn_generic_callbacks());
        exchange.set_py_bytes_builder_callback(&PyShEntry<fn_conv_clr_bytes_to_py_bytes>::call);

        exchange.init_services();
        // A managed exception during registration or service start arrives
        // as a pending error: the start-up must not go on over it.
        if (PyErr_Occurred())
            return -1;

        const ObjectHost& objects = ObjectHost::get_instance();
        if (objects.is_not_valid()) {
            PyErr_SetString(PyExc_TypeError, objects.error_msg().c_str());
            return -1;
        }
        return 0;
    } catch (const std::exception& e) {
        PyErr_SetString(PyExc_TypeError, e.what());
    } catch (...) {
        PyErr_SetString(PyExc_TypeError, "unknown error while starting the runtime host");
    }
    return -1;
}
