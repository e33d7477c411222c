#!/usr/bin/env python3
"""The picture of many tables: well-formed XML with N panels, each titled and inside the page,
every bar and the polygon of a panel inside its plot, each panel with bars carrying the mean
line and the box strip like the single picture (within the plot's width), and, where the set shares its classes,
the panels of one field on the same scales (the same numbers at the same places across and up).

usage: svg_panels.py PATH N"""
import re
import sys
import xml.etree.ElementTree as ET

NS = {"s": "http://www.w3.org/2000/svg"}
SLACK = 0.01  # the document writes positions to two decimals


def classes(element):
    return (element.get("class") or "").split()


def box(rect):
    x, y = float(rect.get("x")), float(rect.get("y"))
    return x, y, x + float(rect.get("width")), y + float(rect.get("height"))


def inside(points, plot):
    left, top, right, bottom = plot
    return all(left - SLACK <= x <= right + SLACK and top - SLACK <= y <= bottom + SLACK for x, y in points)


def path_points(d):
    """The corners of a path of M, V and H steps, as the bars' outline is drawn."""
    found, x, y = [], 0.0, 0.0
    for command, numbers in re.findall(r"([MVHZ])([^MVHZ]*)", d):
        if command == "M":
            x, y = map(float, numbers.split(","))
        elif command == "V":
            y = float(numbers)
        elif command == "H":
            x = float(numbers)
        found.append((x, y))
    return found


def bar_points(panel):
    for rect in panel.findall("s:rect[@class='bar']", NS):
        left, top, right, bottom = box(rect)
        yield (left, top)
        yield (right, bottom)
    for path in panel.findall("s:path[@class='bars']", NS):
        yield from path_points(path.get("d"))


def scales(panel, plot):
    """The numbers across and up, each with its place from the plot's corner."""
    left, _, _, bottom = plot
    across = [(t.text, round(float(t.get("x")) - left, 2)) for t in panel.findall("s:text[@class='scale']", NS)]
    up = [(t.text, round(float(t.get("y")) - bottom, 2)) for t in panel.findall("s:text[@class='frequency']", NS)]
    return across, up


def moved(panel):
    """Where the panel is moved to on the page."""
    m = re.fullmatch(r"translate\((-?[\d.]+) (-?[\d.]+)\)", panel.get("transform") or "translate(0 0)")
    return (float(m.group(1)), float(m.group(2))) if m else None


def check_page(i, panel, page, failures):
    """The panel's frame, where the panel is moved to, inside the page."""
    place = moved(panel)
    frames = panel.findall("s:rect[@class='panel-frame']", NS)
    if place is None or len(frames) != 1:
        failures.append(f"panel {i}: moved by {panel.get('transform')}, {len(frames)} frames")
        return
    left, top, right, bottom = box(frames[0])
    dx, dy = place
    if not inside([(left + dx, top + dy), (right + dx, bottom + dy)], (0, 0) + page):
        failures.append(f"panel {i}: its frame {(left + dx, top + dy, right + dx, bottom + dy)} outside the page {page}")


def check_panel(i, panel, failures):
    plots = panel.findall("s:rect[@class='plot']", NS)
    if len(plots) != 1:
        failures.append(f"panel {i}: {len(plots)} plot areas")
        return None
    plot = box(plots[0])
    titles = [t.text for t in panel.findall("s:text[@class='panel-title']", NS)]
    if len(titles) != 1 or not titles[0]:
        failures.append(f"panel {i}: titles {titles}")
    points = list(bar_points(panel))
    for line in panel.findall("s:polyline[@class='polygon']", NS):
        points += [tuple(map(float, p.split(","))) for p in line.get("points").split()]
    if not inside(points, plot):
        failures.append(f"panel {i}: a bar or the polygon outside the plot {plot}")
    empty = panel.find("s:text[@class='panel-empty']", NS) is not None
    if not empty and not (list(bar_points(panel)) and scales(panel, plot)[0]):
        failures.append(f"panel {i}: no bars or no scale")
    if not empty:
        means = panel.findall("s:line[@class='mean']", NS)
        strips = [g for g in panel.findall("s:g", NS) if "box-strip" in classes(g)]
        if len(means) != 1 or len(strips) != 1:
            failures.append(f"panel {i}: {len(means)} mean lines and {len(strips)} box strips, not one each")
        marks = [(float(m.get(a)), plot[1]) for m in means for a in ("x1", "x2")]
        for strip in strips:
            marks += [(float(e.get(a)), plot[1]) for e in strip.findall("s:line", NS) for a in ("x1", "x2")]
            marks += [(x, plot[1]) for e in strip.findall("s:rect", NS)
                      for x in (float(e.get("x")), float(e.get("x")) + float(e.get("width")))]
        if not inside(marks, plot):
            failures.append(f"panel {i}: the mean or the box strip beyond the plot {plot}")
    return plot


def check_shared(panels, plots, failures):
    fields = {}
    for i, (panel, plot) in enumerate(zip(panels, plots)):
        if plot is None or panel.find("s:text[@class='panel-empty']", NS) is not None:
            continue
        field = [c for c in classes(panel) if c.startswith("field-")]
        fields.setdefault(tuple(field), []).append((i, plot, scales(panel, plot)))
    for field, members in fields.items():
        first, first_plot, first_scales = members[0]
        for i, plot, panel_scales in members[1:]:
            if panel_scales != first_scales or plot != first_plot:
                failures.append(f"{field}: panel {i} is not on panel {first}'s scales")


def main():
    path, wanted = sys.argv[1], int(sys.argv[2])
    failures = []
    try:
        root = ET.parse(path).getroot()
    except ET.ParseError as e:
        print(f"svg_panels: {path}: not well-formed: {e}")
        return 1
    if root.tag != "{http://www.w3.org/2000/svg}svg":
        failures.append(f"the document's element is {root.tag}")
    panels = [g for g in root.iter("{http://www.w3.org/2000/svg}g") if "panel" in classes(g)]
    if len(panels) != wanted:
        failures.append(f"{len(panels)} panels, not {wanted}")
    plots = [check_panel(i, panel, failures) for i, panel in enumerate(panels)]
    page = (float(root.get("width")), float(root.get("height")))
    for i, panel in enumerate(panels):
        check_page(i, panel, page, failures)
    if any("shared-classes" in classes(g) for g in root.iter("{http://www.w3.org/2000/svg}g")):
        check_shared(panels, plots, failures)
    for f in failures:
        print(f"svg_panels: {path}: {f}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
