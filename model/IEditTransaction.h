#pragma once

class cPCBObject;

// What board objects need of a running edit transaction while their attached tracks follow a
// move: taking one more object into the edit, and a guard that ends a re-route chain that
// would otherwise run round a cycle of attached tracks forever. The document's transform
// command implements it.
class IEditTransaction {
public:
    virtual ~IEditTransaction() = default;
    // The edit copy of the object: the object itself when it is already part of the edit.
    virtual cPCBObject* AddObject(cPCBObject* pObject) = 0;
    // False once the track (an edit copy) has been re-routed from the object as often as one
    // pass allows; each call that returns true counts as one re-route.
    virtual bool AllowReRoute(const cPCBObject* pTrack, const cPCBObject* pFrom) = 0;
};
