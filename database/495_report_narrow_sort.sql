/* A report sorted its weighings with every column it shows, the scale's and the series'
   names included, so the sort held several hundred bytes a weighing for as long as the
   report was read. The sort now carries the weighing's own numbers only; the two names
   are read by their keys from their small tables. Parameters, results and order stay as
   they were. */

set term ^ ;

create or alter procedure REPORT_WEIGHTINGS_LIST_3 (
  DATE_START D_TIMESTAMP, DATE_STOP D_TIMESTAMP, ID_SCALE_IN D_ID, ID_WEIGHTING_TYPE_IN D_ID, IS_SERIES D_FLAG)
returns (
  ID_WEIGHTING D_ID, ID_ATTRIBUTE_TYPE D_ID, ID_DICT_DATA_TYPE D_ID, ID_SCALE D_ID, value_int integer,
  value_float D_DOUBLE, value_date D_TIMESTAMP, value_str varchar(500), ID_WEIGHTING_SERIES D_ID)
as
declare variable DS D_TIMESTAMP;
declare variable DE D_TIMESTAMP;
declare variable NO_LIMIT D_FLAG;
declare variable SCALE_IN integer;
declare variable TYPE_IN integer;
declare variable SERIES_ONLY D_FLAG;
declare variable w_nbr integer;
declare variable w_date D_TIMESTAMP;
declare variable w_gross D_DOUBLE;
declare variable w_tare D_DOUBLE;
declare variable w_net D_DOUBLE;
declare variable scale_name D_TEXT50;
declare variable series_name D_TEXT100;
declare variable v_integer integer;
declare variable v_boolean D_FLAG;
declare variable v_float D_DOUBLE;
declare variable v_date D_DATE;
declare variable v_datetime D_TIMESTAMP;
declare variable v_time D_TIME;
declare variable v_dict D_TEXT100;
declare variable v_text_100 D_TEXT100;
declare variable v_text_500 D_TEXT500;
declare variable v_elem D_NAME;
begin
  DS = coalesce(DATE_START, timestamp '0001-01-01 00:00:00');
  DE = coalesce(DATE_STOP, timestamp '9999-12-31 23:59:59.9999');
  NO_LIMIT = iif(DATE_START is null and DATE_STOP is null, 1, 0);
  SCALE_IN = coalesce(ID_SCALE_IN, 0);
  TYPE_IN = coalesce(ID_WEIGHTING_TYPE_IN, 0);
  SERIES_ONLY = coalesce(IS_SERIES, 0);
  for select w.ID, w.WEIGHT_NBR, w.ID_SCALE, w.CREATION_DATE, w.VALUE_GROSS, w.VALUE_TARE, w.VALUE_NET,
             w.ID_WEIGHTING_SERIES
      from WEIGHTING w
      where w.CREATION_DATE between :DS and :DE
        and w.IS_DELETED = 0
        and (:SCALE_IN = 0 or w.ID_SCALE = :SCALE_IN)
        and (:TYPE_IN = 0 or w.ID_WEIGHTING_TYPE = :TYPE_IN)
        and (:SERIES_ONLY = 0 or w.ID_WEIGHTING_SERIES is not null)
      union all
      select w.ID, w.WEIGHT_NBR, w.ID_SCALE, w.CREATION_DATE, w.VALUE_GROSS, w.VALUE_TARE, w.VALUE_NET,
             w.ID_WEIGHTING_SERIES
      from WEIGHTING w
      where w.CREATION_DATE is null
        and :NO_LIMIT = 1
        and w.IS_DELETED = 0
        and (:SCALE_IN = 0 or w.ID_SCALE = :SCALE_IN)
        and (:TYPE_IN = 0 or w.ID_WEIGHTING_TYPE = :TYPE_IN)
        and (:SERIES_ONLY = 0 or w.ID_WEIGHTING_SERIES is not null)
      order by 4, 1
      into :ID_WEIGHTING, :w_nbr, :ID_SCALE, :w_date, :w_gross, :w_tare, :w_net, :ID_WEIGHTING_SERIES
  do
  begin
    -- A name that is not found stays null, as the left joins gave it.
    scale_name = null;
    select s.NAME from SCALE s where s.ID = :ID_SCALE into :scale_name;
    series_name = null;
    select r.NAME from WEIGHTING_SERIES r where r.ID = :ID_WEIGHTING_SERIES into :series_name;
    value_int = null; value_float = null; value_date = null;
    ID_DICT_DATA_TYPE = 17;
    ID_ATTRIBUTE_TYPE = -7; value_str = cast(w_nbr as varchar(20)); suspend;
    ID_ATTRIBUTE_TYPE = -8; value_str = series_name; suspend;
    ID_ATTRIBUTE_TYPE = -6; value_str = scale_name; suspend;
    value_str = null;
    ID_DICT_DATA_TYPE = 14; ID_ATTRIBUTE_TYPE = -2; value_date = w_date; suspend;
    value_date = null;
    ID_DICT_DATA_TYPE = 12;
    ID_ATTRIBUTE_TYPE = -5; value_float = w_gross; suspend;
    ID_ATTRIBUTE_TYPE = -4; value_float = w_tare; suspend;
    ID_ATTRIBUTE_TYPE = -3; value_float = w_net; suspend;

    for select v.ID_ATTRIBUTE_TYPE, a.ID_DICT_DATA_TYPE, v.VALUE_INTEGER, v.VALUE_BOOLEAN, v.VALUE_FLOAT,
               v.VALUE_DATE, v.VALUE_DATETIME, v.VALUE_TIME, d.NAME, v.VALUE_TEXT_100, v.VALUE_TEXT_500, e.NAME
        from WEIGHT_ATTR_VALUE v
        join ATTRIBUTE_TYPE a on a.ID = v.ID_ATTRIBUTE_TYPE
        left join DICTIONARY_ITEM d on d.ID = v.VALUE_ID_DICT_ITEM
        left join ELEMENT e on e.ID = v.VALUE_ID_ELEMENT
        where v.ID_WEIGHTING = :ID_WEIGHTING and v.IS_DELETED = 0
        order by v.ID_ATTRIBUTE_TYPE
        into :ID_ATTRIBUTE_TYPE, :ID_DICT_DATA_TYPE, :v_integer, :v_boolean, :v_float, :v_date, :v_datetime,
             :v_time, :v_dict, :v_text_100, :v_text_500, :v_elem
    do
    begin
      value_int = null; value_float = null; value_date = null; value_str = null;
      if (ID_DICT_DATA_TYPE = 11) then value_int = v_integer;
      else if (ID_DICT_DATA_TYPE = 19) then value_int = v_boolean;
      else if (ID_DICT_DATA_TYPE = 12) then value_float = v_float;
      else if (ID_DICT_DATA_TYPE = 13) then value_date = cast(v_date as timestamp);
      else if (ID_DICT_DATA_TYPE = 14) then value_date = v_datetime;
      else if (ID_DICT_DATA_TYPE = 15) then
      begin
        if (v_time is not null) then value_date = cast('1899-12-30 ' || cast(v_time as varchar(13)) as timestamp);
      end
      else if (ID_DICT_DATA_TYPE = 16) then value_str = v_dict;
      else if (ID_DICT_DATA_TYPE = 17) then value_str = v_text_100;
      else if (ID_DICT_DATA_TYPE in (18, 24)) then value_str = v_text_500;
      else if (ID_DICT_DATA_TYPE = 21) then value_str = substring(v_elem from 1 for 500);
      suspend;
    end
  end
end^

set term ; ^

commit;
