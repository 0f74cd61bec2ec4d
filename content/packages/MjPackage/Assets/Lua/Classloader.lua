-- First script of a build run: only the class tables, no hall start.
require("System")
require("Bind")
ClassloaderRan = true
