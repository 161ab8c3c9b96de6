"""Prints, one a line, the rows a screen reader finds in Zembrot's process list (the
list named "Processes"); exits with 1 while no such list is on the accessibility bus."""

import sys

import pyatspi
from gi.repository import Atspi


def find_list(accessible, depth=0):
    if accessible is None or depth > 12:
        return None
    if accessible.name == "Processes" and accessible.getRole() == pyatspi.ROLE_LIST:
        return accessible
    for i in range(accessible.childCount):
        found = find_list(accessible.getChildAtIndex(i), depth + 1)
        if found is not None:
            return found
    return None


def main():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        application = desktop.getChildAtIndex(i)
        if application is None or application.name.lower() != "zembrot":
            continue
        # Read the list as it is now, not as the application's cache last told it.
        application.set_cache_mask(Atspi.Cache.NONE)
        application.clear_cache()
        rows = find_list(application)
        if rows is not None:
            for j in range(rows.childCount):
                print(rows.getChildAtIndex(j).name)
            return 0
    return 1


if __name__ == "__main__":
    sys.exit(main())
