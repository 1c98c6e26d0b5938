# Writes the script FROM to TO with V8's explicit compile hint before it, the comment that says
# every function of the script is called while the page loads: the browser then compiles them all
# on its own thread as the script arrives. Other browsers read it as a comment.
file(READ ${FROM} script)
file(WRITE ${TO} "//# allFunctionsCalledOnLoad\n${script}")
