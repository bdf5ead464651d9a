"""Starts Orca as /usr/bin/orca does, for a check that gives it a display and bus of its own.

Orca refuses to start while another Orca of the same user runs anywhere on the machine (the
player's own, or another check's); this one has its own display, bus and settings and disturbs
neither, so that one test is left out. Every argument goes to Orca.
"""

import runpy
import sys

main = runpy.run_path("/usr/bin/orca", run_name="orca_launcher")["main"]
main.__globals__["otherOrcas"] = lambda: []
sys.argv = ["orca"] + sys.argv[1:]
sys.exit(main())
