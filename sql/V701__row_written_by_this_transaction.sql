-- Whether a row version was written by the caller's own transaction, its savepoints included: a
-- save checks that it writes the version it read, or one it wrote itself (a statement of the same
-- save, in a savepoint or not, may have changed the row first). A row version another
-- transaction wrote is either committed or invisible here, so "in progress" can only be ours.
CREATE OR REPLACE FUNCTION kavro.escrita_desta_transacao(p_xmin xid) RETURNS boolean
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    v_atual bigint := pg_catalog.pg_current_xact_id()::text::bigint;
    v_xid   bigint;
BEGIN
    IF p_xmin IS NULL THEN
        RETURN false;
    END IF;
    -- The row's transaction id with the epoch of now.
    v_xid := (v_atual >> 32 << 32) | p_xmin::text::bigint;
    IF v_xid > v_atual + 2147483648 THEN
        v_xid := v_xid - 4294967296;
    ELSIF v_xid < v_atual - 2147483648 THEN
        v_xid := v_xid + 4294967296;
    END IF;
    RETURN pg_catalog.pg_xact_status(v_xid::text::xid8) IS NOT DISTINCT FROM 'in progress';
EXCEPTION WHEN others THEN
    -- An id outside what the server still knows (frozen, or too old) is not this transaction's.
    RETURN false;
END
$$;
