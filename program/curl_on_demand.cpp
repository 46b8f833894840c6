// The console's entry points into libcurl, which is loaded on the first request instead of at
// start: libcurl and the libraries it brings (TLS, Kerberos, LDAP, SSH ...) take longer to load
// than the window takes to open, and the first requests run on workers anyway.
// With these defined in the program the linker leaves libcurl out of its start-up list.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>
#include <dlfcn.h>

#include <cstdarg>
#include <mutex>

namespace {

struct CurlApi {
    CURLcode (*globalInit)(long) = nullptr;
    CURL* (*easyInit)() = nullptr;
    void (*easyCleanup)(CURL*) = nullptr;
    CURLcode (*easyPerform)(CURL*) = nullptr;
    CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
    CURLSH* (*shareInit)() = nullptr;
    CURLSHcode (*shareSetopt)(CURLSH*, CURLSHoption, ...) = nullptr;
    curl_slist* (*slistAppend)(curl_slist*, const char*) = nullptr;
    void (*slistFreeAll)(curl_slist*) = nullptr;
    bool loaded = false;
};

template <typename F>
void bind(void* lib, const char* name, F& out) {
    out = reinterpret_cast<F>(dlsym(lib, name));
}

// Loaded once; without libcurl every call fails the way libcurl reports a failed start.
const CurlApi& api() {
    static CurlApi a;
    static std::once_flag once;
    std::call_once(once, [] {
        void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (lib == nullptr) {
            return;
        }
        bind(lib, "curl_global_init", a.globalInit);
        bind(lib, "curl_easy_init", a.easyInit);
        bind(lib, "curl_easy_cleanup", a.easyCleanup);
        bind(lib, "curl_easy_perform", a.easyPerform);
        bind(lib, "curl_easy_setopt", a.easySetopt);
        bind(lib, "curl_easy_getinfo", a.easyGetinfo);
        bind(lib, "curl_share_init", a.shareInit);
        bind(lib, "curl_share_setopt", a.shareSetopt);
        bind(lib, "curl_slist_append", a.slistAppend);
        bind(lib, "curl_slist_free_all", a.slistFreeAll);
        a.loaded = a.globalInit && a.easyInit && a.easyCleanup && a.easyPerform && a.easySetopt &&
                   a.easyGetinfo && a.shareInit && a.shareSetopt && a.slistAppend && a.slistFreeAll;
    });
    return a;
}

}  // namespace

extern "C" {

CURLcode curl_global_init(long flags) {
    return api().loaded ? api().globalInit(flags) : CURLE_FAILED_INIT;
}

CURL* curl_easy_init() {
    return api().loaded ? api().easyInit() : nullptr;
}

void curl_easy_cleanup(CURL* curl) {
    if (api().loaded) {
        api().easyCleanup(curl);
    }
}

CURLcode curl_easy_perform(CURL* curl) {
    return api().loaded ? api().easyPerform(curl) : CURLE_FAILED_INIT;
}

// The one value after the option is passed on with the type the option's number range says.
CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...) {
    if (!api().loaded) {
        return CURLE_FAILED_INIT;
    }
    va_list args;
    va_start(args, option);
    CURLcode rc = CURLE_OK;
    const int kind = (static_cast<int>(option) / 10000) * 10000;
    if (kind == CURLOPTTYPE_LONG) {
        rc = api().easySetopt(curl, option, va_arg(args, long));
    } else if (kind == CURLOPTTYPE_FUNCTIONPOINT) {
        rc = api().easySetopt(curl, option, va_arg(args, void (*)()));
    } else if (kind == CURLOPTTYPE_OFF_T) {
        rc = api().easySetopt(curl, option, va_arg(args, curl_off_t));
    } else {
        rc = api().easySetopt(curl, option, va_arg(args, void*));
    }
    va_end(args);
    return rc;
}

// Every query takes a pointer to the answer.
CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...) {
    if (!api().loaded) {
        return CURLE_FAILED_INIT;
    }
    va_list args;
    va_start(args, info);
    const CURLcode rc = api().easyGetinfo(curl, info, va_arg(args, void*));
    va_end(args);
    return rc;
}

CURLSH* curl_share_init() {
    return api().loaded ? api().shareInit() : nullptr;
}

CURLSHcode curl_share_setopt(CURLSH* share, CURLSHoption option, ...) {
    if (!api().loaded) {
        return CURLSHE_NOT_BUILT_IN;
    }
    va_list args;
    va_start(args, option);
    CURLSHcode rc = CURLSHE_BAD_OPTION;
    switch (option) {
        case CURLSHOPT_SHARE:
        case CURLSHOPT_UNSHARE:
            rc = api().shareSetopt(share, option, va_arg(args, int));
            break;
        case CURLSHOPT_LOCKFUNC:
        case CURLSHOPT_UNLOCKFUNC:
            rc = api().shareSetopt(share, option, va_arg(args, void (*)()));
            break;
        case CURLSHOPT_USERDATA:
            rc = api().shareSetopt(share, option, va_arg(args, void*));
            break;
        default:
            break;
    }
    va_end(args);
    return rc;
}

curl_slist* curl_slist_append(curl_slist* list, const char* text) {
    return api().loaded ? api().slistAppend(list, text) : nullptr;
}

void curl_slist_free_all(curl_slist* list) {
    if (api().loaded) {
        api().slistFreeAll(list);
    }
}

}  // extern "C"
