"""The results board in a real browser: headless Chromium, driven by
Selenium, reads the board, a result and a comparison from a running
vorlandine-server.

  board_test.py BOARD_URL TEMPLATE WORK_DIR [CLI]

Submits a few results made from TEMPLATE (a real result document), one of
them with markup and quotes in every text a submitter controls, then checks
what a reader sees: each bar's drawn length follows its median, the
reference processors are marked, the submitted texts show as text (no
element was made of them), the filter form works without any script, every
link and picture of the pages answers 200, the results screen loads at
1024 x 600, and the browser's console stays free of errors. With CLI (a
vorlandine-cli), the comparison's verdict is checked against the command
line's. Prints what it checked; exits 1 at the first failure.
"""

import json
import os
import subprocess
import sys
import urllib.error
import urllib.request

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import documents  # noqa: E402

HOSTILE = "<script>alert(1)</script>\"'&"
REFERENCE_COUNT = 19


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def submit(board, document):
    request = urllib.request.Request(board + "/api/v1/results", data=json.dumps(document).encode(),
                                     headers={"Content-Type": "application/json"}, method="POST")
    with urllib.request.urlopen(request, timeout=10) as response:
        check(response.status == 201, f"submission answered {response.status}")
        return json.load(response)["id"]


def status_of(url):
    try:
        with urllib.request.urlopen(url, timeout=10) as response:
            response.read()
            return response.status
    except urllib.error.HTTPError as error:
        return error.code


def browser(work):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for argument in ("--headless=new", "--no-sandbox", "--disable-dev-shm-usage", "--disable-gpu", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update", "--disable-sync",
                     "--window-size=1280,1000", f"--user-data-dir={work}/chromium"):
        options.add_argument(argument)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    service = Service("/usr/bin/chromedriver", log_path=os.path.join(work, "chromedriver.log"))
    return webdriver.Chrome(service=service, options=options)


def open_page(driver, board, path):
    driver.get(board + path)
    check_page(driver, path)


def check_page(driver, path):
    """The page the browser shows, read whole: no script, no console error."""
    WebDriverWait(driver, 10).until(lambda d: d.execute_script("return document.readyState") == "complete")
    check(driver.execute_script("return document.querySelectorAll('script').length") == 0,
          f"{path}: a script element on the page")
    errors = [entry for entry in driver.get_log("browser") if entry["level"] in ("SEVERE", "ERROR")]
    check(not errors, f"{path}: the console shows errors: {errors}")


def every_address(driver):
    """Every link, picture and stylesheet of the page, as absolute URLs."""
    return driver.execute_script("""
        const found = [];
        for (const a of document.querySelectorAll('a[href]')) found.push(a.getAttribute('href'));
        for (const link of document.querySelectorAll('link[href]')) found.push(link.getAttribute('href'));
        for (const img of document.querySelectorAll('img[src]')) found.push(img.getAttribute('src'));
        return found.map(href => new URL(href, location.href).href);""")


def check_links(driver, board, path, checked):
    addresses = every_address(driver)
    check(addresses, f"{path}: no links")
    for address in addresses:
        check(address.startswith(board + "/"), f"{path}: a link away from the board: {address}")
        if address not in checked:
            status = status_of(address)
            check(status == 200, f"{path}: {address} answers {status}")
            checked.add(address)
    return addresses


def drawn_bars(driver, selector):
    """The rendered width, height and value of each rect the selector finds."""
    return driver.execute_script("""
        return Array.from(document.querySelectorAll(arguments[0])).map(rect => {
          const box = rect.getBoundingClientRect();
          const row = rect.closest('g');
          const label = row ? row.querySelector('text.label') : null;
          return {kind: rect.getAttribute('class'), value: Number(rect.dataset.value),
                  width: box.width, height: box.height, label: label ? label.textContent : null};
        });""", selector)


def check_proportional(bars, measure, what):
    positive = [bar for bar in bars if bar["value"] > 0]
    check(positive, f"{what}: no bars")
    longest = max(positive, key=lambda bar: bar["value"])  # the least rounded
    scale = longest[measure] / longest["value"]
    for bar in positive:
        check(abs(bar[measure] - bar["value"] * scale) <= 0.6,
              f"{what}: the bar of {bar['value']} is {bar[measure]:.2f} px, expected {bar['value'] * scale:.2f}")


def check_board(driver, board, submitted, checked):
    open_page(driver, board, "/")
    bars = drawn_bars(driver, "rect.bar")
    check_proportional(bars, "width", "the board's bars")
    measured = {bar["label"]: bar["value"] for bar in bars if bar["kind"] == "bar measured"}
    for model, indexes in submitted.items():
        ordered = sorted(indexes)
        median = ordered[(len(ordered) - 1) // 2]
        check(measured.get(model) == median, f"the board shows {model!r} at {measured.get(model)}, expected {median}")
    references = [bar for bar in bars if bar["kind"] == "bar reference"]
    check(len(references) == REFERENCE_COUNT, f"{len(references)} reference bars, expected {REFERENCE_COUNT}")
    values = [bar["value"] for bar in bars]
    check(values == sorted(values, reverse=True), f"the bars are not highest first: {values}")
    addresses = check_links(driver, board, "/", checked)
    print(f"board: {len(bars)} bars in proportion to their medians, {len(references)} reference processors, "
          f"{len(addresses)} links answer 200")


def check_filter_form(driver):
    """The form narrows the board by itself: a plain GET, no script."""
    field = driver.find_element(By.NAME, "tag")
    field.clear()
    field.send_keys("lab")
    driver.find_element(By.CSS_SELECTOR, "form.filters button[type=submit]").click()
    WebDriverWait(driver, 10).until(lambda d: "tag=lab" in d.current_url)
    check_page(driver, driver.current_url)
    rows = driver.find_elements(By.CSS_SELECTOR, "table.results tbody tr")
    tags = {row.find_elements(By.TAG_NAME, "td")[6].text for row in rows}
    check(rows and tags == {"lab"}, f"the tag filter lists tags {tags}")
    print(f"filter: tag=lab lists {len(rows)} results, all tagged lab")


def check_result(driver, board, result_id, checked):
    path = f"/results/{result_id}"
    open_page(driver, board, path)
    heading = driver.find_element(By.TAG_NAME, "h1").text
    check(HOSTILE in heading, f"{path}: the processor model does not show as text: {heading!r}")
    page_text = driver.find_element(By.TAG_NAME, "main").text
    check(page_text.count(HOSTILE) >= 3, f"{path}: the submitted texts do not show as text")
    image = driver.find_element(By.CSS_SELECTOR, "figure.screen img")
    WebDriverWait(driver, 10).until(lambda d: d.execute_script("return arguments[0].complete", image))
    natural = driver.execute_script("return [arguments[0].naturalWidth, arguments[0].naturalHeight]", image)
    check(natural == [1024, 600], f"{path}: the results screen is {natural}, expected 1024 x 600")
    runs = drawn_bars(driver, "rect.run")
    check_proportional(runs, "height", f"{path}: the runs")
    addresses = check_links(driver, board, path, checked)
    check_page(driver, path)  # nothing late, the picture's load included
    print(f"result: texts shown as text, results screen {natural[0]} x {natural[1]}, {len(runs)} runs in "
          f"proportion, {len(addresses)} links answer 200")


def check_comparison(driver, board, first, second, files, cli, work, checked):
    path = f"/compare/{first}/{second}"
    open_page(driver, board, path)
    verdict = driver.find_element(By.CSS_SELECTOR, ".verdict").text
    addresses = check_links(driver, board, path, checked)
    check(board + f"/results/{first}" in addresses and board + f"/results/{second}" in addresses,
          f"{path}: the two results are not linked")
    if cli:
        shown = subprocess.run([cli, "compare", "--results-dir", os.path.join(work, "cli-results"), files[0],
                                files[1]], capture_output=True, text=True, timeout=60)
        check(shown.returncode == 0, f"vorlandine-cli compare failed: {shown.stderr}")
        check(verdict in shown.stdout.splitlines(), f"{path}: verdict {verdict!r}, the command line says "
                                                    f"{shown.stdout!r}")
    print(f"compare: {verdict!r}{' as vorlandine-cli compare says' if cli else ''}, "
          f"{len(addresses)} links answer 200")


def main():
    board, template_path, work = sys.argv[1:4]
    cli = sys.argv[4] if len(sys.argv) > 4 else ""
    with open(template_path) as file:
        template = json.load(file)
    hostile_model = "Quick " + HOSTILE + " CPU"
    plan = [  # model, indexes, tag, note
        ("Example CPU A", [100, 104, 98], "lab", None),
        ("Example CPU A", [103, 101, 99, 100, 102], "lab", None),
        (hostile_model, [250, 251, 249, 252], "fleet", HOSTILE),
        ("Old CPU", [60, 61], "lab", None),
        ("Very Quick CPU", [700], "fleet", None),
    ]
    submitted, ids, files = {}, [], []
    for number, (model, indexes, tag, note) in enumerate(plan):
        document = documents.make_result(template, indexes, model=model, tag=tag, note=note)
        if model == hostile_model:
            document["machine"]["operating_system"] = HOSTILE
            document["warnings"] = [{"code": "steal", "text": HOSTILE}]
        ids.append(submit(board, document))
        path = os.path.join(work, f"result-{number}.json")
        with open(path, "w") as file:
            json.dump(document, file)
        files.append(path)
        submitted.setdefault(model, []).append(document["summary"]["index"])

    driver = browser(work)
    checked = set()
    try:
        check_board(driver, board, submitted, checked)
        check_filter_form(driver)
        check_result(driver, board, ids[2], checked)
        check_comparison(driver, board, ids[0], ids[1], files[:2], cli, work, checked)
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        return 1
    finally:
        driver.quit()
    return 0


if __name__ == "__main__":
    sys.exit(main())
