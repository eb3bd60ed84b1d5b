#pragma once

#include <memory>
#include <new>

// Base of every manager and grid: one object per process, built on first use (at library load)
// and destroyed at unload. Constructors of T set constants only; the game is not known yet.
template <class T>
class Singleton
{
public:
    static T& instance()
    {
        static T object;
        return object;
    }

    // Builds the object over anew, as at library load: no field of the last game survives,
    // including fields added later. References to it stay valid.
    static void renew()
    {
        T& object = instance();
        std::destroy_at(&object);
        ::new (static_cast<void*>(&object)) T();
    }

    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

protected:
    Singleton() = default;
    virtual ~Singleton() = default;
};
