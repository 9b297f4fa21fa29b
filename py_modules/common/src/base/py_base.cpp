// Error helpers, interned identifiers and argument helpers.
#include "py_base.h"

#include <cstdarg>
#include <cstring>
#include <exception>
#include <utility>

#include <pthread.h>
#include <unistd.h>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/asan_interface.h>
#endif

// VELMOR_IDENTIFIERS is expanded here into definitions and again in fn_intern_identifiers into
// table rows, so an entry added to the list gets its global and its text together. The globals are
// null until that function has run.
#define VELMOR_DEFINE_IDENTIFIER(global, text) PyObject* global = nullptr;
VELMOR_IDENTIFIERS(VELMOR_DEFINE_IDENTIFIER)
#undef VELMOR_DEFINE_IDENTIFIER

VELMOR_STARTUP
int fn_intern_identifiers() {
    // The row keeps the address of the global, not its value, because the loop has to assign
    // through it.
    struct Row {
        PyObject** global;
        const char* text;
    };
#define VELMOR_IDENTIFIER_ROW(global, text) {&global, text},
    static const Row rows[] = {VELMOR_IDENTIFIERS(VELMOR_IDENTIFIER_ROW)};
#undef VELMOR_IDENTIFIER_ROW
    for (const Row& row : rows) {
        PyObject* value = PyUnicode_InternFromString(row.text);
        // A failure leaves the earlier rows set and the later ones as they were. Running the
        // function again is possible, since each row replaces what its global holds.
        if (value == nullptr)
            return -1;
        // The new reference is stored before the old one is dropped, so a repeated call neither
        // leaks a reference nor leaves the global dangling.
        Py_XSETREF(*row.global, value);
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Error helpers

__thread PyShRefusalSlot pysh_refusal __attribute__((tls_model("initial-exec")));

namespace {

// Chains only under an Exception: an interrupt or exit stays pending as it
// is, so that no handler of the new error takes it.
void chain_vformat(PyObject* type, const char* format, va_list args) {
    if (fn_error_is_interrupt())
        return;
    PyObject *old_type, *old_value, *old_traceback;
    // Fetching clears the error indicator, so the new message is formatted with nothing pending.
    // With no error to begin with, the three pointers are null and the new error ends up without a
    // cause.
    PyErr_Fetch(&old_type, &old_value, &old_traceback);
    // A pending error may still be a type with a plain text or no value, while a cause must be an
    // exception instance.
    PyErr_NormalizeException(&old_type, &old_value, &old_traceback);
    // The traceback travels beside the value in the fetched triple. Unless it is attached here,
    // the cause would be printed without its frames.
    if (old_traceback != nullptr && old_value != nullptr)
        PyException_SetTraceback(old_value, old_traceback);

    PyErr_FormatV(type, format, args);

    PyObject *new_type, *new_value, *new_traceback;
    PyErr_Fetch(&new_type, &new_value, &new_traceback);
    PyErr_NormalizeException(&new_type, &new_value, &new_traceback);
    // If formatting itself failed, the new value is that failure (a MemoryError, say), and it is
    // chained in the same way.
    if (old_value != nullptr && new_value != nullptr) {
        // Reference count of old_value: the fetch gave one, the two increments add two, the cause
        // and the context steal one each, and the last is dropped at the end of the function.
        Py_INCREF(old_value);
        PyException_SetCause(new_value, old_value);  // steals; also suppresses context display
        Py_INCREF(old_value);
        PyException_SetContext(new_value, old_value);  // steals
    }
    PyErr_Restore(new_type, new_value, new_traceback);
    Py_XDECREF(old_type);
    Py_XDECREF(old_value);
    Py_XDECREF(old_traceback);
}

// An error is pending on return in each case: the new one, or an interrupt that chain_vformat left
// alone. The argument list is read by just one of the two branches, as a va_list cannot be read
// twice.
void chain_or_vformat(PyObject* type, const char* format, va_list args) {
    if (PyErr_Occurred())
        chain_vformat(type, format, args);
    else
        PyErr_FormatV(type, format, args);
}

void chain_or_format(PyObject* type, const char* format, ...) {
    va_list args;
    va_start(args, format);
    chain_or_vformat(type, format, args);
    va_end(args);
}

}  // namespace

// Differs from the helpers below in calling chain_vformat directly, which also copes with no
// pending error.
void PyShlErr_ChainFormat(PyObject* type, const char* format, ...) {
    va_list args;
    va_start(args, format);
    chain_vformat(type, format, args);
    va_end(args);
}

void PyShlErr_ChainOrFormat(PyObject* type, const char* text) {
    // The text is passed as an argument and not as the format, so a percent sign in it is printed
    // and not read as a conversion.
    chain_or_format(type, "%s", text);
}

void PyShlErr_UnableToImportModule(const char* module_name) {
    chain_or_format(PyExc_ImportError,
                    "Unable to import the specified module %s. The module not found or errors "
                    "occurred while initializing it.",
                    module_name);
}

void PyShlErr_UnableToImportType(PyObject* attribute_name, const char* module_name) {
    // %U reads a Python str object and %s a UTF-8 C string, so attribute_name must be a str and
    // the two arguments cannot change places.
    chain_or_format(PyExc_ImportError,
                    "Unable to import the specified type %U from the module %s. The type not "
                    "found or errors occurred while initializing it.",
                    attribute_name, module_name);
}

void PyShlErr_UnableToImportNestedType(const char* outer_name, PyObject* nested_name) {
    chain_or_format(PyExc_ImportError, "%s does not contain nested type %U", outer_name,
                    nested_name);
}

void PyShlErr_DependencyImportError(const char* module_name) {
    chain_or_format(PyExc_ImportError,
                    "Unable to import module dependencies. Cannot import the %s module. The "
                    "module not found or errors occurred while initializing it.",
                    module_name);
}

void PyShlErr_ModuleInitializationInternalError(int code) {
    chain_or_format(PyExc_ImportError, "Module initialization internal error (%i)", code);
}

void PyShlErr_ModuleInitializationInternalError(int code, const char* name) {
    chain_or_format(PyExc_ImportError, "Module initialization internal error (%i) <%s>", code,
                    name);
}

void PyShlErr_ModuleInitializationInternalError(int code, const char* first,
                                                const char* second) {
    chain_or_format(PyExc_ImportError, "Module initialization internal error (%i) <%s,%s>",
                    code, first, second);
}

void PyShlErr_TypeInitializationInternalError(int code, const char* name) {
    chain_or_format(PyExc_ImportError, "Type initialization internal error (%i) <%s>", code,
                    name);
}

void PyShlErr_TypeInitializationInternalError(int code, const char* first, const char* second) {
    chain_or_format(PyExc_ImportError, "Type initialization internal error (%i) <%s,%s>", code,
                    first, second);
}

void PyShlErr_ModulePyInitError(const char* module_name, int code) {
    chain_or_format(PyExc_ImportError,
                    "One or more errors occurred while loading the module '%s' (%i)",
                    module_name, code);
}

void PyShlErr_CapsuleImportError(const char* capsule_name) {
    chain_or_format(PyExc_ImportError, "can't import capsule '%s'", capsule_name);
}

void PyShlErr_EnumTypeInitialization(const char* message, const char* enum_name) {
    // Set first so that the ImportError below has it as its cause. An error that was pending
    // before is replaced by this one.
    PyErr_SetString(PyExc_TypeError, message);
    PyShlErr_ChainFormat(PyExc_ImportError, "enum type '%s' is not initialized", enum_name);
}

// ---------------------------------------------------------------------------
// Argument helpers

extern "C" int fn_check_args_count_out_of_range(Py_ssize_t given, const char* name,
                                                Py_ssize_t minimum, Py_ssize_t maximum) {
    if (minimum <= given && given <= maximum)
        return 0;
    // With bounds 1 and 3, 0 given reads "at least 1 argument" and 5 given "at most 3 arguments";
    // with both bounds 2, any other count reads "exactly 2 arguments".
    const char* quantity = minimum == maximum ? "exactly" : given < minimum ? "at least" : "at most";
    const Py_ssize_t bound = given < minimum ? minimum : maximum;
    // A null name gives "function takes ..." without the parentheses. The bound is cast because %d
    // reads an int, while the given count goes through %zd.
    PyErr_Format(PyExc_TypeError, "%.150s%s takes %s %d argument%s (%zd given)",
                 name != nullptr ? name : "function", name != nullptr ? "()" : "", quantity,
                 static_cast<int>(bound), bound == 1 ? "" : "s", given);
    return 1;
}

extern "C" int fn_conv_py_obj_to_ssize_t(PyObject* object, Py_ssize_t* out) {
    // The number table is tested before its slot, as a type may have none. Asking for nb_index
    // refuses a float, which could otherwise lose its fraction, and admits a bool, which inherits
    // the slot from int.
    if (Py_TYPE(object)->tp_as_number == nullptr || Py_TYPE(object)->tp_as_number->nb_index == nullptr) {
        PyErr_Format(PyExc_TypeError, "argument should be integer or None, not '%.200s'",
                     Py_TYPE(object)->tp_name);
        return 0;
    }
    // Passing an exception type makes a value outside the range of Py_ssize_t raise OverflowError;
    // with null it would be clipped silently.
    const Py_ssize_t value = PyNumber_AsSsize_t(object, PyExc_OverflowError);
    // -1 is also a valid value, so just the pending error tells a failure. `out` is written after
    // this test and keeps its old value on failure.
    if (value == -1 && PyErr_Occurred())
        return 0;
    *out = value;
    return 1;
}

extern "C" int fn_conv_py_optional_to_ssize_t(PyObject* args, Py_ssize_t* out) {
    // The macro checks neither type nor size: `args` must be a tuple with at least one item. The
    // item is borrowed.
    PyObject* item = PyTuple_GET_ITEM(args, 0);
    // None has no nb_index and would be refused by the converter, so it is answered here, and the
    // caller's default in `out` stands.
    if (item == Py_None)
        return 1;
    return fn_conv_py_obj_to_ssize_t(item, out);
}

void fn_forget_submodules(const char* prefix) {
    PyObject *type, *value, *traceback;
    PyErr_Fetch(&type, &value, &traceback);
    const size_t length = std::strlen(prefix);
    PyObject* modules = PyImport_GetModuleDict();  // borrowed
    // A snapshot of the keys, since the loop deletes from the dictionary. The list also keeps each
    // key, and so the UTF-8 text read from it, alive through the deletion. If it cannot be made,
    // nothing is removed and that error is cleared at the end.
    PyObject* keys = PyDict_Keys(modules);
    for (Py_ssize_t i = 0; keys != nullptr && i < PyList_GET_SIZE(keys); ++i) {
        const char* name = PyUnicode_Check(PyList_GET_ITEM(keys, i))
                               ? PyUnicode_AsUTF8(PyList_GET_ITEM(keys, i))
                               : nullptr;
        // A plain comparison of bytes: the prefix "a.b" matches "a.bc" as well as "a.b.c", so a
        // caller that means just the children has to end it with a dot.
        if (name != nullptr && std::strncmp(name, prefix, length) == 0)
            PyDict_DelItem(modules, PyList_GET_ITEM(keys, i));
        if (fn_error_is_interrupt())
            break;  // a key's own code was interrupted: it ends the clean-up
        PyErr_Clear();  // a name that cannot be read or removed: the next one
    }
    Py_XDECREF(keys);
    // A failed clean-up does not hide the start-up's error; an interrupt
    // met meanwhile takes its place.
    fn_restore_unless_interrupted(type, value, traceback);
}

VELMOR_STARTUP
void** fn_import_capsule_table(const char* name) {
    // The import also compares `name` with the name stored in the capsule. The pointer stays the
    // capsule's and is not the caller's to free.
    void** table = static_cast<void**>(PyCapsule_Import(name, 0));
    if (table == nullptr)
        PyShlErr_CapsuleImportError(name);
    return table;
}

PyObject* fn_new_list_of_none(Py_ssize_t count) {
    PyObject* list = PyList_New(count);
    if (list == nullptr)
        return nullptr;
    // PyList_New leaves the slots null, so they are filled before any other code can run. The
    // macro steals a reference and drops no old item, which is right just for a fresh list.
    for (Py_ssize_t i = 0; i < count; ++i)
        PyList_SET_ITEM(list, i, Py_NewRef(Py_None));
    return list;
}

PyObject* fn_untracked(PyObject* container) {
    // Reference counting still frees an untracked container, but the collector cannot break a
    // cycle that runs through it, so it must not end up holding itself.
    if (container != nullptr && PyObject_GC_IsTracked(container))
        PyObject_GC_UnTrack(container);
    return container;
}

PyObject* fn_untracked_list_of(PyObject* iterable) {
    PyObject* iterator = PyObject_GetIter(iterable);
    if (iterator == nullptr)
        return nullptr;
    PyObject* list = fn_untracked(PyList_New(0));
    PyObject* item = nullptr;
    // The list is tested first: it is null when it could not be made or when an append failed, and
    // then no further item is read.
    while (list != nullptr && (item = PyIter_Next(iterator)) != nullptr) {
        if (PyList_Append(list, item) < 0)
            Py_CLEAR(list);
        // The append took a reference of its own, so the one from the iterator is dropped whether
        // it succeeded or not.
        Py_DECREF(item);
    }
    Py_DECREF(iterator);
    // PyIter_Next answers null both at the end and on an error. The pending error tells them
    // apart, and a partly filled list is not returned.
    if (PyErr_Occurred())
        Py_CLEAR(list);
    return list;
}

bool fn_error_is_refusal() {
    PyObject* const type = PyErr_Occurred();
    // The comparison by identity settles a plain TypeError without the slower matching. The
    // matches take subclasses too, so a UnicodeEncodeError counts as a refusal through ValueError,
    // while a MemoryError does not.
    return type != nullptr &&
           (type == PyExc_TypeError || PyErr_GivenExceptionMatches(type, PyExc_TypeError) ||
            PyErr_GivenExceptionMatches(type, PyExc_ValueError) ||
            PyErr_GivenExceptionMatches(type, PyExc_OverflowError) ||
            PyErr_GivenExceptionMatches(type, PyExc_BufferError));
}

bool fn_error_is_interrupt() {
    PyObject* const type = PyErr_Occurred();
    return type != nullptr && !PyErr_GivenExceptionMatches(type, PyExc_Exception);
}

int fn_refuse(const char* format, const char* name, PyObject* object) {
    PyShRefusalSlot& slot = pysh_refusal;
    // An empty slot holds null, so the null test keeps a null object from matching it.
    if (object != nullptr && object == slot.quiet) {
        // Cleared so that a second refusal of the same object does not overwrite the kept one,
        // which would lose the reference to its type.
        slot.quiet = nullptr;
        PyTypeObject* type = Py_TYPE(object);
        fn_hold_refused_type(type);
        // `format` and `name` are kept as pointers and not copied, so both must outlive the trial,
        // as string literals do.
        slot.quiet_kept = PyShRefusal{format, name, type};
        return 0;
    }
    // Just the first refusal is kept. While one is waiting, another for the same argument gets its
    // text made at once below.
    if (object != nullptr && object == slot.deferred && slot.kept.type == nullptr) {
        PyTypeObject* type = Py_TYPE(object);
        fn_hold_refused_type(type);
        slot.kept = PyShRefusal{format, name, type};
        // The bare TypeError stands for the kept refusal until the trial
        // takes it. It is restored as it is: setting it would make it an
        // instance without text at once inside an `except` block (the
        // context is chained when the error with its text is raised).
        fn_set_bare_type_error();
        return 0;
    }
    // Made before it is set: PyErr_Format would set a TypeError without
    // text when making the text fails, where the MemoryError stands.
    PyObject* text = name != nullptr ? PyUnicode_FromFormat(format, name, Py_TYPE(object)->tp_name)
                                     : PyUnicode_FromFormat(format, Py_TYPE(object)->tp_name);
    if (text != nullptr) {
        PyErr_SetObject(PyExc_TypeError, text);
        Py_DECREF(text);
    }
    return 0;
}

PyObject* fn_refusal_text(const PyShRefusal& refusal) {
    // The format has to fit the name: with one it takes two strings ("can't build %s value from
    // '%s'" with "Size" and an int gives "can't build Size value from 'int'"), without one just
    // the type name.
    return refusal.name != nullptr ? PyUnicode_FromFormat(refusal.format, refusal.name, refusal.type->tp_name)
                                   : PyUnicode_FromFormat(refusal.format, refusal.type->tp_name);
}

void fn_make_refusal_text() {
    PyShRefusal refusal;
    if (!fn_take_refusal(&refusal))
        return;
    // Taking the bare error also clears it, so the text is built with no error pending. If another
    // error stands instead, just the held type has to be given back.
    if (!fn_take_bare_type_error()) {
        fn_release_refused_type(refusal.type);
        return;
    }
    PyObject* text = fn_refusal_text(refusal);
    // Released after the text is made, because the text reads the type's name and this may be the
    // last reference to a heap type.
    fn_release_refused_type(refusal.type);
    if (text == nullptr)
        return;  // the error of making it replaces the refusal
    PyErr_SetObject(PyExc_TypeError, text);
    Py_DECREF(text);
}

// ---------------------------------------------------------------------------
// A thread the interpreter ends at exit

void fn_stop_ending_thread() noexcept {
    // pause() returns after a signal handler has run, so the loop puts the thread back to sleep.
    for (;;)
        pause();
}

void fn_stop_unwind(const PyShLockMark& mark) noexcept {
#ifdef __SANITIZE_ADDRESS__
    // The frames the unwind left below this one keep their marks.
    pthread_attr_t attributes;
    void* low = nullptr;
    size_t size = 0;
    // If the attributes cannot be read, the marks stay and the function goes on to its end.
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
        pthread_attr_getstack(&attributes, &low, &size);
        pthread_attr_destroy(&attributes);
        // The stack grows downwards, so the frames already unwound lie between `low`, its lowest
        // address, and this frame. Just that range is cleared; the live frames above keep their
        // marks.
        char* const here = static_cast<char*>(__builtin_frame_address(0));
        if (low != nullptr && here > static_cast<char*>(low))
            __asan_unpoison_memory_region(low, static_cast<size_t>(here - static_cast<char*>(low)));
    }
#endif
    if (!mark.held())
        fn_stop_ending_thread();
    std::terminate();
}

void fn_drop_held(PyObject* object, const PyShLockMark& mark) noexcept {
    // The object must not be null here; fn_release_held filters that out. Dropping the last
    // reference may run a finalizer, hence the guarded release.
    fn_release_stopping(mark, [object] { Py_DECREF(object); });
}

void fn_set_context_if_none(PyObject* exception, PyObject* context, PyObject* traceback) {
    // An exception that became its own context would form a cycle, and a context has to be an
    // exception instance.
    if (context == nullptr || context == exception || !PyExceptionInstance_Check(context))
        return;
    // Returns a new reference, dropped at the end. When a context exists already, neither it nor
    // the traceback of `context` is changed.
    PyObject* had = PyException_GetContext(exception);
    if (had == nullptr) {
        if (traceback != nullptr)
            PyException_SetTraceback(context, traceback);
        PyException_SetContext(exception, Py_NewRef(context));  // steals
    }
    Py_XDECREF(had);
}

void fn_restore_unless_interrupted(PyObject* type, PyObject* value, PyObject* traceback) {
    // Also taken when no error is pending. If nothing was taken aside, the three are null and
    // restoring them leaves no error.
    if (!fn_error_is_interrupt()) {
        PyErr_Clear();
        PyErr_Restore(type, value, traceback);
        return;
    }
    if (type != nullptr) {
        // Raised while what was taken aside was being handled.
        PyObject *interrupt_type, *interrupt, *interrupt_traceback;
        PyErr_Fetch(&interrupt_type, &interrupt, &interrupt_traceback);
        // Both sides are normalised because a context can be set just between instances. The
        // interrupt is fetched first, so that this runs with no error pending.
        PyErr_NormalizeException(&interrupt_type, &interrupt, &interrupt_traceback);
        PyErr_NormalizeException(&type, &value, &traceback);
        if (interrupt != nullptr)
            fn_set_context_if_none(interrupt, value, traceback);
        PyErr_Restore(interrupt_type, interrupt, interrupt_traceback);
    }
    // fn_set_context_if_none took a reference of its own to the value, so the three are dropped
    // whether or not they became the context.
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(traceback);
}

VELMOR_STARTUP
void fn_gc_promote_young() {
    PyObject* type = nullptr;
    PyObject* value = nullptr;
    PyObject* traceback = nullptr;
    PyErr_Fetch(&type, &value, &traceback);
    PyObject* gc = PyImport_ImportModule("gc");
    // Each lookup is made just if the one before it succeeded, so a failure at any step leaves the
    // rest null and falls through to the common clean-up.
    PyObject* frozen = gc != nullptr ? PyObject_GetAttrString(gc, "get_freeze_count") : nullptr;
    PyObject* freeze = frozen != nullptr ? PyObject_GetAttrString(gc, "freeze") : nullptr;
    PyObject* unfreeze = freeze != nullptr ? PyObject_GetAttrString(gc, "unfreeze") : nullptr;
    // Only the interpreter's own functions do what is said above.
    const bool own = unfreeze != nullptr && PyCFunction_Check(frozen) && PyCFunction_Check(freeze) &&
                     PyCFunction_Check(unfreeze) && PyCFunction_GET_SELF(frozen) == gc &&
                     PyCFunction_GET_SELF(freeze) == gc && PyCFunction_GET_SELF(unfreeze) == gc;
    PyObject* count = own ? PyObject_CallNoArgs(frozen) : nullptr;
    // -1 stands for a foreign gc module, a failed call and an unreadable count alike, and just an
    // exact 0 goes on. With 5 objects frozen already, for example, nothing is moved.
    const long already = count != nullptr ? PyLong_AsLong(count) : -1;
    if (already == 0) {
        PyObject* done = PyObject_CallNoArgs(freeze);
        // If freezing failed, unfreezing is skipped and the error is left to the last line, which
        // clears it unless it is an interrupt.
        if (done != nullptr) {
            Py_DECREF(done);
            // Back from the permanent generation, into the oldest one.
            Py_XDECREF(PyObject_CallNoArgs(unfreeze));
        }
    }
    Py_XDECREF(count);
    Py_XDECREF(unfreeze);
    Py_XDECREF(freeze);
    Py_XDECREF(frozen);
    Py_XDECREF(gc);
    // Comes after the releases, so that an interrupt raised while they run is seen here too.
    fn_restore_unless_interrupted(type, value, traceback);
}
