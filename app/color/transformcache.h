#pragma once

// Transforms kept for the length of a batch. A batch of small files spends
// most of its time linking the same profiles the same way over and over;
// while a batch is open, every link the colour policy makes for a converter
// is kept under a key of what made it (the engine context and its
// adaptation state, the fingerprints of the linked profiles, the formats,
// the intent and the flags), and a later job of the batch with the same key
// takes the kept transform instead of linking again.
//
// A kept transform is shared read-only by every job that holds it, on any
// thread: applying a transform reads it and never changes it (a converter
// that attaches data of its own to a transform asks for an unshared one).
// The last few links stay (the oldest goes first); the end of the batch lets
// go of all of them, and a job still converting with one frees it when it
// lets go.

#include "engine.h"

#include <QByteArray>

#include <memory>

using SharedTransform = std::shared_ptr<cms::Transform>;

// How many links a batch keeps: a batch mixes few profile pairs (the
// sources' few embedded profiles against one output), and a transform with
// a CMYK grid holds a few hundred kilobytes.
constexpr int kKeptTransforms = 16;

// Opens a batch. Batches nest: transforms are kept while any is open.
void beginTransformBatch();
// Closes a batch; when none is left open, every kept transform is let go.
void endTransformBatch();
// Lets go of every kept transform whether or not a batch is open: before the
// engine contexts they were made in go.
void dropKeptTransforms();
bool transformBatchOpen();

// The kept transform of key (moved to the newest place), or null.
SharedTransform findKeptTransform(const QByteArray& key);
// Keeps transform under key as the newest, letting the oldest go beyond
// kKeptTransforms. Nothing is kept while no batch is open.
void keepTransform(const QByteArray& key, const SharedTransform& transform);
int keptTransformCount();

// The MD5 of the profile's serialised bytes: equal bytes link equally. The
// ID stored in a header is not trusted, since editors often leave a stale
// one. Empty when the profile cannot be serialised.
QByteArray profileFingerprint(cms::ProfileHandle* profile);
