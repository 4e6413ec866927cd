// Entry routine of qm16_css.dll, and the thread primitives of the C++
// runtime that is linked into it.
//
// The constant tables are built by the C++ runtime's static initialisation
// before DllMain runs; the filter itself does nothing on load or unload.
//
// A host may load and unload the DLL for every conversion, so the DLL must
// give back on unload everything the runtime took. The static C++ runtime
// (the unwinder's frame registration, function-local statics, the
// exception globals, the emergency exception pool) calls ten pthread
// functions. The toolchain's thread library answers the first of them (the
// unwinder registering the DLL's frames, at load) by giving the loading
// thread a record with a TLS slot, an event and a duplicate of the thread
// handle, and the first broadcast on the condition of function-local
// statics with two semaphores; it frees none of them when the module goes,
// and the runtime keeps its emergency exception pool (about 19 KB) for
// good. So the DLL carries these ten functions itself, built on one SRW
// lock and one condition variable, which hold no system resources:
//
// - a mutex, a condition and a once flag are the caller's pointer-sized
//   cell, read and written only under that lock; waiting is sleeping on
//   the condition variable until a cell changes;
// - a key is a TLS slot, freed on unload together with what the key's
//   destructor frees (the exception globals of the unloading thread);
//   destructors run for each thread that ends while the DLL is loaded.
//
// The types and initial values come from the thread library's header,
// which the runtime was compiled against.
#include <windows.h>

#include <pthread.h>

#include <cerrno>
#include <cstdint>

namespace __gnu_cxx {
// Frees the runtime's emergency exception pool (libstdc++).
void __freeres() noexcept;
}

namespace {

SRWLOCK cells = SRWLOCK_INIT;            // guards every cell below
CONDITION_VARIABLE changed = CONDITION_VARIABLE_INIT;  // some cell changed
unsigned sleepers = 0;                   // threads waiting on `changed`

void waitForChange() {
    ++sleepers;
    SleepConditionVariableSRW(&changed, &cells, INFINITE, 0);
    --sleepers;
}

// Called with the lock released.
void announceChange(bool anyone) {
    if (anyone) WakeAllConditionVariable(&changed);
}

// A mutex cell holds the owning thread's id, or one of the thread
// library's initial values (0 after pthread_mutex_init, negative for the
// static initialisers), which all mean free. Thread ids are positive.
constexpr intptr_t FREE = -1;
bool held(intptr_t cell) { return cell > 0; }
intptr_t self() { return intptr_t(GetCurrentThreadId()); }

// Once flags.
constexpr long ONCE_RUNNING = 1, ONCE_DONE = 2;

// Keys: at most a few are made (the runtime makes one).
struct Key {
    DWORD slot;
    void (*destroy)(void*);
};
constexpr int MAX_KEYS = 8;
Key keys[MAX_KEYS];
int keyCount = 0;

// Runs the key destructors for the calling thread's values, as a thread
// library does when a thread ends; a destructor may set values again, so
// this repeats a few times.
void destroyThreadValues() {
    AcquireSRWLockShared(&cells);
    Key mine[MAX_KEYS];
    const int count = keyCount;
    for (int i = 0; i < count; ++i) mine[i] = keys[i];
    ReleaseSRWLockShared(&cells);
    for (int round = 0; round < 4; ++round) {
        bool any = false;
        for (int i = 0; i < count; ++i) {
            void* value = TlsGetValue(mine[i].slot);
            if (!value || !mine[i].destroy) continue;
            TlsSetValue(mine[i].slot, nullptr);
            mine[i].destroy(value);
            any = true;
        }
        if (!any) break;
    }
}

void freeKeys() {
    AcquireSRWLockExclusive(&cells);
    for (int i = 0; i < keyCount; ++i) TlsFree(keys[i].slot);
    keyCount = 0;
    ReleaseSRWLockExclusive(&cells);
}

}  // namespace

extern "C" {

int pthread_mutex_init(pthread_mutex_t* m, const pthread_mutexattr_t*) {
    *m = FREE;
    return 0;
}

int pthread_mutex_destroy(pthread_mutex_t* m) {
    AcquireSRWLockShared(&cells);
    const bool busy = held(*m);
    ReleaseSRWLockShared(&cells);
    return busy ? EBUSY : 0;
}

// Every kind of mutex acts as an error-checking one: the runtime never
// locks one it already holds, and doing so reports EDEADLK.
int pthread_mutex_lock(pthread_mutex_t* m) {
    const intptr_t me = self();
    AcquireSRWLockExclusive(&cells);
    if (*m == me) {
        ReleaseSRWLockExclusive(&cells);
        return EDEADLK;
    }
    while (held(*m)) waitForChange();
    *m = me;
    ReleaseSRWLockExclusive(&cells);
    return 0;
}

int pthread_mutex_unlock(pthread_mutex_t* m) {
    AcquireSRWLockExclusive(&cells);
    if (*m != self()) {
        ReleaseSRWLockExclusive(&cells);
        return EPERM;
    }
    *m = FREE;
    const bool anyone = sleepers != 0;
    ReleaseSRWLockExclusive(&cells);
    announceChange(anyone);
    return 0;
}

// A condition cell counts its broadcasts; a waiter sleeps until the count
// moves, then takes its mutex back.
int pthread_cond_wait(pthread_cond_t* c, pthread_mutex_t* m) {
    const intptr_t me = self();
    AcquireSRWLockExclusive(&cells);
    if (*m != me) {
        ReleaseSRWLockExclusive(&cells);
        return EPERM;
    }
    const intptr_t seen = *c;
    *m = FREE;
    if (sleepers) WakeAllConditionVariable(&changed);  // the mutex is free
    while (*c == seen) waitForChange();
    while (held(*m)) waitForChange();
    *m = me;
    ReleaseSRWLockExclusive(&cells);
    return 0;
}

int pthread_cond_broadcast(pthread_cond_t* c) {
    AcquireSRWLockExclusive(&cells);
    *c = intptr_t(uintptr_t(*c) + 1);
    const bool anyone = sleepers != 0;
    ReleaseSRWLockExclusive(&cells);
    announceChange(anyone);
    return 0;
}

int pthread_once(pthread_once_t* once, void (*run)(void)) {
    if (__atomic_load_n(once, __ATOMIC_ACQUIRE) == ONCE_DONE) return 0;
    AcquireSRWLockExclusive(&cells);
    while (*once == ONCE_RUNNING) waitForChange();
    if (*once == ONCE_DONE) {
        ReleaseSRWLockExclusive(&cells);
        return 0;
    }
    __atomic_store_n(once, ONCE_RUNNING, __ATOMIC_RELAXED);
    ReleaseSRWLockExclusive(&cells);
    run();
    AcquireSRWLockExclusive(&cells);
    __atomic_store_n(once, ONCE_DONE, __ATOMIC_RELEASE);
    const bool anyone = sleepers != 0;
    ReleaseSRWLockExclusive(&cells);
    announceChange(anyone);
    return 0;
}

int pthread_key_create(pthread_key_t* key, void (*destroy)(void*)) {
    AcquireSRWLockExclusive(&cells);
    int result = EAGAIN;
    if (keyCount < MAX_KEYS) {
        const DWORD slot = TlsAlloc();
        if (slot != TLS_OUT_OF_INDEXES) {
            keys[keyCount++] = {slot, destroy};
            *key = slot;
            result = 0;
        }
    }
    ReleaseSRWLockExclusive(&cells);
    return result;
}

void* pthread_getspecific(pthread_key_t key) {
    const DWORD error = GetLastError();  // TlsGetValue clears it
    void* value = TlsGetValue(key);
    SetLastError(error);
    return value;
}

int pthread_setspecific(pthread_key_t key, const void* value) {
    return TlsSetValue(key, const_cast<void*>(value)) ? 0 : EINVAL;
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
    if (reason == DLL_THREAD_DETACH) {
        destroyThreadValues();
    } else if (reason == DLL_PROCESS_DETACH && !reserved) {
        // FreeLibrary: give back what the runtime took. When the process
        // ends (reserved non-null) the system takes it all back anyway.
        destroyThreadValues();
        freeKeys();
        __gnu_cxx::__freeres();
    }
    return TRUE;
}

}  // extern "C"
