#pragma once
// Where a platform service is chosen: a test's own when one is installed, else the
// program's, set at start-up, else Fallback, which needs no set-up.
template <typename Service, typename Fallback> class Seam {
public:
    static Service& current() {
        static Fallback fallback;
        if (test_)
            return *test_;
        return program_ ? *program_ : fallback;
    }
    static void setTest(Service* service) { test_ = service; }
    static void setProgram(Service* service) { program_ = service; }

private:
    static inline Service* test_ = nullptr;
    static inline Service* program_ = nullptr;
};
