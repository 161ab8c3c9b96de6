"""Presses, through the accessibility bus as a screen reader would, the first button
of Zembrot's main window with the name given as the argument; exits with 1 while no
such button is on the bus."""

import sys

import pyatspi


def find_button(accessible, name, depth=0):
    if accessible is None or depth > 12:
        return None
    if accessible.name == name and accessible.getRole() == pyatspi.ROLE_PUSH_BUTTON:
        return accessible
    for i in range(accessible.childCount):
        found = find_button(accessible.getChildAtIndex(i), name, depth + 1)
        if found is not None:
            return found
    return None


def main():
    name = sys.argv[1]
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        application = desktop.getChildAtIndex(i)
        if application is None or application.name.lower() != "zembrot":
            continue
        button = find_button(application, name)
        if button is None:
            continue
        action = button.queryAction()
        for j in range(action.nActions):
            if action.getName(j).lower() == "press":
                return 0 if action.doAction(j) else 1
    return 1


if __name__ == "__main__":
    sys.exit(main())
