SELECT :p /* a /* b */ ?1, :q, @x */ ;
SELECT :p /* a /* b */ ? */
