// Trial titles from the title format and trials.csv.
