-- The children of an account are found through the index on the parent's key: the key arrives as
-- numeric and is compared as the integer it is (a value that is no account key has no children),
-- so a chart of tens of thousands of accounts is not read whole for each account asked about.
CREATE OR REPLACE FUNCTION kavro_fis.pkg_conta_contabil__possui_filhos(p_codigo_conta_contabil numeric)
RETURNS integer LANGUAGE sql STABLE AS $$
    SELECT count(*)::integer FROM kavro_fis.conta_contabil
     WHERE codigo_conta_contabil_pai =
           CASE WHEN p_codigo_conta_contabil = trunc(p_codigo_conta_contabil)
                 AND p_codigo_conta_contabil BETWEEN -2147483648 AND 2147483647
                THEN CAST(p_codigo_conta_contabil AS integer) END
$$;
