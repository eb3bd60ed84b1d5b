#pragma once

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

    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

protected:
    Singleton() = default;
    virtual ~Singleton() = default;
};
