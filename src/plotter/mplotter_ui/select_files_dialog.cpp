// Desktop front end.
