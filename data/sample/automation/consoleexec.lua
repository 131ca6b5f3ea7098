-- Run by the console's Exec in the sample play: it counts its runs.
consoleExecRuns = (consoleExecRuns or 0) + 1
