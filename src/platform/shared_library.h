#pragma once
// A shared library opened at run time, for the libraries that only some commands need: a library
// linked to the program is loaded and bound by every run, a print of a tab included.
#include <memory>
#include <string>

// A library's functions are listed once, as a macro LIST(X) that calls X(prefix, name) for each
// (X(zip_, open) for zip_open). The struct of the functions and their binding are both written from
// that one list, so a field always holds the function of its own name:
//   struct ZipLibrary { LIST(HX_LIBRARY_FIELD) };
//   bool bindAll(SharedLibrary& library, ZipLibrary& functions) { return true LIST(HX_LIBRARY_BIND); }
#define HX_LIBRARY_FIELD(prefix, name) decltype(&::prefix##name) name = nullptr;
#define HX_LIBRARY_BIND(prefix, name) &&library.Bind(#prefix #name, functions.name)

namespace hx {

class SharedLibrary {
public:
    // Opens the library by its file name (its soname); Loaded() says whether that worked.
    explicit SharedLibrary(const std::string& soname);

    bool Loaded() const { return m_handle != nullptr; }
    // Why the library or a function of it could not be found.
    const std::string& Error() const { return m_error; }

    // Points function at the library's function of that name. False (the reason in Error()) when
    // the library has none.
    template <typename Function>
    bool Bind(const char* name, Function& function)
    {
        function = reinterpret_cast<Function>(Symbol(name));
        return function != nullptr;
    }

private:
    void* Symbol(const char* name);

    struct Closer {
        void operator()(void* handle) const;
    };
    std::unique_ptr<void, Closer> m_handle;
    std::string m_error;
};

} // namespace hx
