"""The command line of the oracle scripts that check in several modes.

Each mode is a function taking the mode's arguments and answering a list of
problems and a list of lines to print when there are none. The first twenty
problems are printed and the exit status is 1; a call that names no known mode,
or gives it the wrong number of arguments, prints the script's usage and
answers 2.
"""


def run_modes(usage, modes, argv):
    """modes maps a mode's name to (function, number of arguments)."""
    if not argv or argv[0] not in modes or len(argv) != modes[argv[0]][1] + 1:
        print(usage)
        return 2
    problems, lines = modes[argv[0]][0](*argv[1:])
    for line in problems[:20]:
        print(line)
    if problems:
        return 1
    for line in lines:
        print(line)
    return 0
