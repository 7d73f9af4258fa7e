// One lock scope per evaluated design. While the driver loop runs a task
// (a DesignScope::Run lives), everything one design stores goes through one
// guard of the database lock, so it reaches the files in one commit and
// another process sees the design whole or not at all:
//
//   SavePoint of design k ──> the result's point counts, the experiment
//   summary, IsCurrentBestPoint ──> (last design of the request) the module
//   step: CheckBestDesign, the iteration record it ends ──> End()
//
// The scope opens at the design's first store (Begin, from SavePoint), or
// at the end of a request none of whose designs was stored (Hold: the
// perturbed designs of a gradient request, whose best design the
// dispatcher's step stores). It ends at the next design's first store,
// right before any analysis starts (the next request's reading of the
// task's pass/fail flags joins it), when the dispatcher answers with
// anything but an evaluation request, and when the run ends (also by an
// exception: what the scope stored is then committed, as the stores before
// it were). So another process waits at most one design's bookkeeping,
// never an analysis. Without a Run (the split evaluation of the C
// interface, whose caller analyses between its calls) Begin and Hold do
// nothing and every store commits on its own.
#pragma once

class DesignScope {
public:
  // Per-design scopes for the driver loop of one run; runs nest (the
  // multi-start children, the branch-and-bound sub-tasks). The destructor
  // ends the open scope, committing it (a failure is logged).
  class Run {
  public:
    Run();
    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;
  };

  // A design's first store: ends the previous design's scope and takes the
  // lock for this one. Does nothing without a Run.
  static void Begin();
  // The end of a request: what the dispatcher's next step stores about its
  // designs (the best design of a gradient request, the iteration it ends)
  // joins the open scope, or one taken here when no design of the request
  // was stored. Does nothing without a Run.
  static void Hold();
  // Commits and releases the open scope, if any; throws when the commit
  // fails (the next holder then rolls the design back).
  static void End();
};
