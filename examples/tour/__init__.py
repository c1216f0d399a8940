"""The demo's sections, one module per group of related ones. Each section is a function
build_<name>(box) that fills an empty container; examples/demo.py lists them in page order
and serves the page around them. style.py holds the style sheet they share."""
