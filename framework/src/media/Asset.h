// One loaded object of an asset store, with a lock count and a purgable flag. The store
// owns its assets; a concrete asset knows the type of what it holds and releases it.
#pragma once

class Asset {
public:
    explicit Asset(void* data);
    // Releases nothing: only a concrete asset knows how to free its object.
    virtual ~Asset();
    // Releases the object and forgets it. Every concrete asset overrides this.
    virtual void Delete();

    void* GetData() const { return _data; }

    // The lock count: locked assets survive purges.
    void Increment();
    // Must be matched by an earlier Increment: the count never drops below 0.
    void Decrement();
    bool IsUsed() const { return _referenceCount > 0; }
    // Something outside the store still shows the object: a purge passes it over, like a
    // locked asset. The base class cannot know: false.
    virtual bool IsShown() const { return false; }
    int ReferenceCount() const { return _referenceCount; }

    // An asset that is not purgable leaves its store only with the store itself.
    bool IsPurgable() const { return _purgable; }
    void SetPurgable(bool purgable) { _purgable = purgable; }

    Asset(const Asset&) = delete;
    Asset& operator=(const Asset&) = delete;

protected:
    void* _data;
    bool _purgable;
    int _referenceCount;
};
